#include "ShortcutModifier.h"

namespace zorvik::ShortcutModifiers {

QString rawValue(ShortcutModifier modifier)
{
    switch (modifier) {
    case ShortcutModifier::control:
        return QStringLiteral("control");
    case ShortcutModifier::option:
        return QStringLiteral("option");
    case ShortcutModifier::shift:
        return QStringLiteral("shift");
    case ShortcutModifier::command:
        return QStringLiteral("command");
    }
    return {};
}

std::optional<ShortcutModifier> fromRawValue(const QString& raw)
{
    for (const ShortcutModifier modifier : allCases())
        if (rawValue(modifier) == raw)
            return modifier;
    return std::nullopt;
}

QList<ShortcutModifier> allCases()
{
    return { ShortcutModifier::control, ShortcutModifier::option, ShortcutModifier::shift,
             ShortcutModifier::command };
}

} // namespace zorvik::ShortcutModifiers
