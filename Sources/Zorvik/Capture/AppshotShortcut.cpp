#include "AppshotShortcut.h"

#include <QStringList>

namespace zorvik {

AppshotShortcut AppshotShortcut::modifierPair(ShortcutModifier modifier) { return AppshotShortcut(modifier); }

AppshotShortcut AppshotShortcut::keys(const KeyCombination& combination) { return AppshotShortcut(combination); }

std::optional<AppshotShortcut> AppshotShortcut::fromRawValue(const QString& raw)
{
    const QStringList parts = raw.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() == 2 && parts.at(0) == QLatin1String("pair")) {
        if (const auto modifier = ShortcutModifiers::fromRawValue(parts.at(1)))
            return modifierPair(*modifier);
        return std::nullopt;
    }
    if (parts.size() != 3 || parts.at(0) != QLatin1String("keys"))
        return std::nullopt;
    const QString& codeText = parts.at(2);
    if (codeText.isEmpty())
        return std::nullopt;
    for (const QChar c : codeText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const uint code = codeText.toUInt(&ok);
    if (!ok || code > 0xFFFF || code >= 128 || KeyCombination::modifierKeyCodes().contains(quint16(code)))
        return std::nullopt;
    QList<ShortcutModifier> modifiers;
    for (const QString& piece : parts.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto modifier = ShortcutModifiers::fromRawValue(piece);
        if (!modifier || modifiers.contains(*modifier))
            return std::nullopt;
        modifiers.append(*modifier);
    }
    const KeyCombination combination(quint16(code), modifiers);
    if (!combination.contains(ShortcutModifier::command) && !combination.contains(ShortcutModifier::control))
        return std::nullopt;
    return keys(combination);
}

QString AppshotShortcut::rawValue() const
{
    if (isModifierPair())
        return QStringLiteral("pair:") + ShortcutModifiers::rawValue(pairModifier());
    QStringList names;
    for (const ShortcutModifier modifier : combination().modifiers)
        names.append(ShortcutModifiers::rawValue(modifier));
    return QStringLiteral("keys:%1:%2").arg(names.join(QLatin1Char(',')), QString::number(combination().keyCode));
}

} // namespace zorvik
