#include "AppshotShortcut.h"

#include "KeyNames.h"
#include "L10n.h"

#include <QHash>

namespace zorvik {

AppshotShortcut AppshotShortcut::modifierPair(ShortcutModifier modifier) { return AppshotShortcut(modifier); }

AppshotShortcut AppshotShortcut::keys(const KeyCombination& combination) { return AppshotShortcut(combination); }

std::optional<AppshotShortcut> AppshotShortcut::fromRawValue(const QString& rawValue)
{
    const QStringList parts = rawValue.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() == 2 && parts.at(0) == QLatin1String("pair")) {
        if (const auto modifier = ShortcutModifiers::fromRawValue(parts.at(1)))
            return modifierPair(*modifier);
        return std::nullopt;
    }
    if (parts.size() != 3 || parts.at(0) != QLatin1String("keys"))
        return std::nullopt;

    const QString& code = parts.at(2);
    if (code.isEmpty())
        return std::nullopt;
    for (QChar character : code) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const uint keyCode = code.toUInt(&ok, 10);
    if (!ok || keyCode > 0xFFFF || keyCode >= 128 || KeyCombination::modifierKeyCodes().contains(keyCode))
        return std::nullopt;

    QList<ShortcutModifier> modifiers;
    for (const QString& piece : parts.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto modifier = ShortcutModifiers::fromRawValue(piece);
        if (!modifier || modifiers.contains(*modifier))
            return std::nullopt;
        modifiers.append(*modifier);
    }
    const KeyCombination combination(static_cast<std::uint16_t>(keyCode), modifiers);
    if (!combination.contains(ShortcutModifier::command) && !combination.contains(ShortcutModifier::control))
        return std::nullopt;
    return keys(combination);
}

QString AppshotShortcut::rawValue() const
{
    if (isModifierPair())
        return QStringLiteral("pair:") + ShortcutModifiers::rawValue(pairModifier());
    QStringList names;
    for (ShortcutModifier modifier : combination().modifiers())
        names.append(ShortcutModifiers::rawValue(modifier));
    return QStringLiteral("keys:%1:%2").arg(names.join(QLatin1Char(','))).arg(combination().keyCode());
}

QStringList AppshotShortcut::keycaps(const KeyNameFunction& keyName) const
{
    if (isModifierPair()) {
        const QString cap = ShortcutModifiers::keycap(pairModifier());
        return { cap, cap };
    }
    QStringList caps;
    for (ShortcutModifier modifier : combination().modifiers())
        caps.append(ShortcutModifiers::keycap(modifier));
    caps.append(keyName ? keyName(combination().keyCode()) : KeyNames::name(combination().keyCode()));
    return caps;
}

QString AppshotShortcut::spokenText(const KeyNameFunction& keyName) const
{
    if (isModifierPair())
        return L10n::format("both %@ keys", ShortcutModifiers::keycap(pairModifier()));
    // Keycaps are words on Linux, so they are joined the way Linux desktops write shortcuts.
    return keycaps(keyName).join(QLatin1Char('+'));
}

size_t qHash(const AppshotShortcut& shortcut, size_t seed) { return qHash(shortcut.rawValue(), seed); }

} // namespace zorvik
