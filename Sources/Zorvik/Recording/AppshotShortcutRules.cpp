#include "AppshotShortcutRules.h"

namespace zorvik::AppshotShortcutRules {

const QSet<std::uint16_t>& commandKeyCodes()
{
    static const QSet<std::uint16_t> codes { 48, 49 };
    return codes;
}

const QSet<QString>& commandCharacters()
{
    static const QSet<QString> characters {
        QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("f"), QStringLiteral("h"), QStringLiteral("m"),
        QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("s"),
        QStringLiteral("t"), QStringLiteral("v"), QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("z"),
        QStringLiteral(","), QStringLiteral("`"),
    };
    return characters;
}

const QSet<QString>& controlCharacters()
{
    static const QSet<QString> characters {
        QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"),
        QStringLiteral("e"), QStringLiteral("k"), QStringLiteral("z"),
    };
    return characters;
}

std::optional<AppshotShortcutProblem> problem(const KeyCombination& combination,
                                              const QSet<CarbonHotKey>& systemShortcuts,
                                              const KeyNames::CharacterFunction& character)
{
    const bool command = combination.contains(ShortcutModifier::command);
    const bool control = combination.contains(ShortcutModifier::control);
    if (!command && !control)
        return AppshotShortcutProblem::typesText;

    if (combination.modifiers().size() == 1) {
        const auto typed = character ? character(combination.keyCode()) : KeyNames::character(combination.keyCode());
        const QString lowered = typed ? typed->toLower() : QString();
        if (command && (commandKeyCodes().contains(combination.keyCode()) || (typed && commandCharacters().contains(lowered))))
            return AppshotShortcutProblem::usedByApps;
        if (control && typed && controlCharacters().contains(lowered))
            return AppshotShortcutProblem::usedByApps;
    }

    std::uint32_t mask = 0;
    for (ShortcutModifier modifier : combination.modifiers())
        mask |= ShortcutModifiers::carbonMask(modifier);
    if (systemShortcuts.contains(CarbonHotKey { combination.keyCode(), mask }))
        return AppshotShortcutProblem::usedBySystem;
    return std::nullopt;
}

} // namespace zorvik::AppshotShortcutRules
