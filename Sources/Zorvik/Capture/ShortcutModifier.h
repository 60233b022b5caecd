#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// One of the four modifiers an appshot shortcut can use, in their canonical
/// order. Stored by its raw value ("control", "option", "shift", "command");
/// on Linux ⌘ is Ctrl, ⌃ Super and ⌥ Alt.
enum class ShortcutModifier { control, option, shift, command };

namespace ShortcutModifiers {
QString rawValue(ShortcutModifier modifier);
std::optional<ShortcutModifier> fromRawValue(const QString& raw);
/// Every modifier in the canonical order.
QList<ShortcutModifier> allCases();
} // namespace ShortcutModifiers

} // namespace zorvik
