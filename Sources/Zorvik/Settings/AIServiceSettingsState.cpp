#include "Settings/AIServiceSettingsState.h"

#include "AI/AIService.h"

namespace zorvik {

AIServiceSettingsState::AIServiceSettingsState(AIService& ai, QObject* parent) : QObject(parent), m_ai(&ai) {}

bool AIServiceSettingsState::cloudEnabled() const { return m_ai && m_ai->configuration().cloudEnabled; }

bool AIServiceSettingsState::includeAppContent() const { return m_ai && m_ai->configuration().includeAppContent; }

bool AIServiceSettingsState::hasAPIKey() const { return m_ai && m_ai->hasAPIKey(m_ai->configuration()); }

} // namespace zorvik
