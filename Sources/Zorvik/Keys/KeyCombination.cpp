#include "KeyCombination.h"

namespace zorvik {

KeyCombination::KeyCombination(std::uint16_t keyCode, const QList<ShortcutModifier>& modifiers)
    : m_keyCode(keyCode)
{
    for (ShortcutModifier modifier : ShortcutModifiers::allCases) {
        if (modifiers.contains(modifier))
            m_modifiers.append(modifier);
    }
}

KeyCombination::KeyCombination(std::uint16_t keyCode, std::initializer_list<ShortcutModifier> modifiers)
    : KeyCombination(keyCode, QList<ShortcutModifier>(modifiers))
{
}

KeyCombination KeyCombination::fromFlags(std::uint16_t keyCode, std::uint64_t flags)
{
    QList<ShortcutModifier> modifiers;
    for (ShortcutModifier modifier : ShortcutModifiers::allCases) {
        if (flags & ShortcutModifiers::eventFlag(modifier))
            modifiers.append(modifier);
    }
    return KeyCombination(keyCode, modifiers);
}

const QSet<std::uint16_t>& KeyCombination::modifierKeyCodes()
{
    static const QSet<std::uint16_t> codes { 54, 55, 56, 60, 57, 58, 61, 59, 62, 63 };
    return codes;
}

} // namespace zorvik
