#pragma once

#include "AppshotShortcutProblem.h"
#include "Keys/CarbonHotKey.h"
#include "Keys/KeyCombination.h"
#include "KeyNames.h"

#include <QSet>

#include <optional>

namespace zorvik {

/// Refuses key combinations that would type text or that common applications
/// or the system already use.
namespace AppshotShortcutRules {

const QSet<std::uint16_t>& commandKeyCodes();
const QSet<QString>& commandCharacters();
const QSet<QString>& controlCharacters();

std::optional<AppshotShortcutProblem> problem(const KeyCombination& combination,
                                              const QSet<CarbonHotKey>& systemShortcuts,
                                              const KeyNames::CharacterFunction& character = {});

} // namespace AppshotShortcutRules

} // namespace zorvik
