#include "KeyCombination.h"

namespace zorvik {

KeyCombination::KeyCombination(quint16 keyCode, const QList<ShortcutModifier>& given) : keyCode(keyCode)
{
    for (const ShortcutModifier modifier : ShortcutModifiers::allCases())
        if (given.contains(modifier))
            modifiers.append(modifier);
}

const QSet<quint16>& KeyCombination::modifierKeyCodes()
{
    static const QSet<quint16> codes { 54, 55, 56, 60, 57, 58, 61, 59, 62, 63 };
    return codes;
}

} // namespace zorvik
