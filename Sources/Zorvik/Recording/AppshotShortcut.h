#pragma once

#include "Keys/KeyCombination.h"
#include "Keys/ShortcutModifier.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace zorvik {

/// The appshot shortcut: both keys of one modifier, or one key with modifiers.
/// Its raw value is the stored text form ("pair:option", "keys:control,option:0");
/// two shortcuts are equal exactly when their raw values are.
class AppshotShortcut {
public:
    static AppshotShortcut modifierPair(ShortcutModifier modifier);
    static AppshotShortcut keys(const KeyCombination& combination);
    /// The default: both Alt keys.
    static AppshotShortcut defaultShortcut() { return modifierPair(ShortcutModifier::option); }

    /// Parses a stored text form; anything malformed gives nothing.
    static std::optional<AppshotShortcut> fromRawValue(const QString& rawValue);
    QString rawValue() const;

    bool isModifierPair() const { return std::holds_alternative<ShortcutModifier>(m_value); }
    /// Valid only for the matching form.
    ShortcutModifier pairModifier() const { return std::get<ShortcutModifier>(m_value); }
    const KeyCombination& combination() const { return std::get<KeyCombination>(m_value); }

    using KeyNameFunction = std::function<QString(std::uint16_t)>;
    /// The keycaps: each modifier then the key's name; for a pair the modifier twice.
    QStringList keycaps(const KeyNameFunction& keyName = {}) const;
    /// "Ctrl+Alt+A", or "both Alt keys" for a pair.
    QString spokenText(const KeyNameFunction& keyName = {}) const;

    bool operator==(const AppshotShortcut& other) const { return rawValue() == other.rawValue(); }

private:
    explicit AppshotShortcut(std::variant<ShortcutModifier, KeyCombination> value) : m_value(std::move(value)) { }
    std::variant<ShortcutModifier, KeyCombination> m_value;
};

size_t qHash(const AppshotShortcut& shortcut, size_t seed = 0);

} // namespace zorvik
