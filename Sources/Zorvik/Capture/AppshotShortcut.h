#pragma once

#include "KeyCombination.h"
#include "ShortcutModifier.h"

#include <QString>

#include <optional>
#include <variant>

namespace zorvik {

/// The appshot shortcut: both keys of one modifier, or one key combination.
/// Its raw value is the text the user defaults keep: "pair:<modifier>" or
/// "keys:<modifiers joined by ,>:<key code>". Two shortcuts are equal exactly
/// when their raw values are.
class AppshotShortcut {
public:
    static AppshotShortcut modifierPair(ShortcutModifier modifier);
    static AppshotShortcut keys(const KeyCombination& combination);
    /// Both Alt (Option) keys, raw value "pair:option".
    static AppshotShortcut defaultShortcut() { return modifierPair(ShortcutModifier::option); }

    /// Nothing for any text that is not a valid raw value (a pair of an
    /// unknown modifier; keys without Ctrl (command) or Super (control), with a
    /// repeated or unknown modifier, a key code of 128 or more or the code of
    /// a modifier key).
    static std::optional<AppshotShortcut> fromRawValue(const QString& raw);

    QString rawValue() const;

    bool isModifierPair() const { return std::holds_alternative<ShortcutModifier>(m_value); }
    /// The pair's modifier; only for a modifier pair.
    ShortcutModifier pairModifier() const { return std::get<ShortcutModifier>(m_value); }
    /// The combination; only for keys.
    const KeyCombination& combination() const { return std::get<KeyCombination>(m_value); }

    friend bool operator==(const AppshotShortcut& a, const AppshotShortcut& b) { return a.rawValue() == b.rawValue(); }

private:
    explicit AppshotShortcut(std::variant<ShortcutModifier, KeyCombination> value) : m_value(std::move(value)) {}
    std::variant<ShortcutModifier, KeyCombination> m_value;
};

} // namespace zorvik
