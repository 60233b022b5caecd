#pragma once

#include "ShortcutModifier.h"

#include <QList>
#include <QSet>

namespace zorvik {

/// One ordinary key with modifiers. The modifiers are kept without
/// duplicates, in the canonical order, whatever order they were given in.
struct KeyCombination {
    KeyCombination(quint16 keyCode, const QList<ShortcutModifier>& modifiers);

    quint16 keyCode = 0;
    QList<ShortcutModifier> modifiers;

    /// The key codes of the modifier keys themselves (Command, Shift, Caps
    /// Lock, Option, Control, Fn), which never make a combination.
    static const QSet<quint16>& modifierKeyCodes();

    bool contains(ShortcutModifier modifier) const { return modifiers.contains(modifier); }

    friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

} // namespace zorvik
