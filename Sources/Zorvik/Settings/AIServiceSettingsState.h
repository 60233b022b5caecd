#pragma once

#include "Settings/SettingsAIState.h"

#include <QObject>
#include <QPointer>

namespace zorvik {

class AIService;

/// What the settings read of the app's AI facade, read afresh at every call.
class AIServiceSettingsState final : public QObject, public SettingsAIState {
public:
    explicit AIServiceSettingsState(AIService& ai, QObject* parent = nullptr);

    bool cloudEnabled() const override;
    bool includeAppContent() const override;
    bool hasAPIKey() const override;

private:
    QPointer<AIService> m_ai;
};

} // namespace zorvik
