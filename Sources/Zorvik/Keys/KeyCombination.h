#pragma once

#include "ShortcutModifier.h"

#include <QList>
#include <QSet>

#include <cstdint>
#include <initializer_list>

namespace zorvik {

/// One ordinary key with modifiers. Key codes are the stored positional codes
/// (a US keyboard's layout: 0 is the A key, 53 Escape); the platform layer maps
/// them to and from the keyboard's own codes. Modifiers are kept without
/// duplicates in the order control, option, shift, command.
class KeyCombination {
public:
    KeyCombination() = default;
    KeyCombination(std::uint16_t keyCode, const QList<ShortcutModifier>& modifiers);
    KeyCombination(std::uint16_t keyCode, std::initializer_list<ShortcutModifier> modifiers);
    /// From a modifier flags word: takes the four modifiers by their event flags, nothing else.
    static KeyCombination fromFlags(std::uint16_t keyCode, std::uint64_t flags);

    std::uint16_t keyCode() const { return m_keyCode; }
    const QList<ShortcutModifier>& modifiers() const { return m_modifiers; }
    bool contains(ShortcutModifier modifier) const { return m_modifiers.contains(modifier); }

    /// The key codes of the modifier keys themselves (both Ctrl, Shift, Alt,
    /// Super keys, Caps Lock and Fn).
    static const QSet<std::uint16_t>& modifierKeyCodes();

    bool operator==(const KeyCombination& other) const = default;

private:
    std::uint16_t m_keyCode = 0;
    QList<ShortcutModifier> m_modifiers;
};

} // namespace zorvik
