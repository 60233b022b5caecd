#include "KeyNames.h"

#include "L10n.h"
#include "Platform/KeyboardLayout.h"

#include <QHash>

#include <array>

namespace zorvik::KeyNames {

namespace {
const QHash<std::uint16_t, QString>& symbols()
{
    static const QHash<std::uint16_t, QString> table {
        { 36, QStringLiteral("\u21A9") }, { 76, QStringLiteral("\u2324") }, { 48, QStringLiteral("\u21E5") },
        { 51, QStringLiteral("\u232B") }, { 117, QStringLiteral("\u2326") }, { 53, QStringLiteral("\u238B") },
        { 114, QStringLiteral("Help") }, { 115, QStringLiteral("\u2196") }, { 119, QStringLiteral("\u2198") },
        { 116, QStringLiteral("\u21DE") }, { 121, QStringLiteral("\u21DF") }, { 123, QStringLiteral("\u2190") },
        { 124, QStringLiteral("\u2192") }, { 125, QStringLiteral("\u2193") }, { 126, QStringLiteral("\u2191") },
        { 71, QStringLiteral("\u2327") },
    };
    return table;
}

constexpr std::array<std::uint16_t, 20> functionKeys { 122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                                       103, 111, 105, 107, 113, 106, 64, 79, 80, 90 };
} // namespace

QString name(std::uint16_t keyCode, const CharacterFunction& characterFunction)
{
    if (keyCode == 49)
        return L10n::tr("Space");
    if (const auto symbol = symbols().constFind(keyCode); symbol != symbols().constEnd())
        return *symbol;
    for (size_t index = 0; index < functionKeys.size(); ++index) {
        if (functionKeys[index] == keyCode)
            return QStringLiteral("F%1").arg(index + 1);
    }
    const auto typed = characterFunction ? characterFunction(keyCode) : character(keyCode);
    if (typed)
        return typed->toUpper();
    return QStringLiteral("#%1").arg(keyCode);
}

std::optional<QString> character(std::uint16_t keyCode)
{
    const std::optional<QString> text = platform::keyboardCharacter(keyCode);
    if (!text || text->isEmpty())
        return std::nullopt;
    bool onlyBlank = true;
    for (QChar unit : *text) {
        if (!unit.isSpace() && unit.category() != QChar::Other_Control) {
            onlyBlank = false;
            break;
        }
    }
    if (onlyBlank)
        return std::nullopt;
    return text;
}

} // namespace zorvik::KeyNames
