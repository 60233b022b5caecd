#include "MCPToolArguments.h"

#include "Graphemes.h"
#include "Prompts/MCPPrompts.h"
#include "ToolFailure.h"

#include <QJsonArray>

#include <cmath>

namespace zorvik {

std::optional<QString> MCPToolArguments::string(const QString& key, bool required, qsizetype maximum) const
{
    const auto member = m_members.constFind(key);
    if (member == m_members.constEnd()) {
        if (required)
            throw ToolFailure(MCPPrompts::missingArgument(key));
        return std::nullopt;
    }
    if (!member->isString())
        throw ToolFailure(MCPPrompts::invalidStringArgument(key));
    const QString text = member->toString();
    if (Graphemes::isBlank(text) || Graphemes::exceeds(text, maximum))
        throw ToolFailure(MCPPrompts::invalidStringArgument(key));
    return text;
}

qint64 MCPToolArguments::limit() const
{
    const auto member = m_members.constFind(QStringLiteral("limit"));
    if (member == m_members.constEnd())
        return 20;
    if (!member->isDouble())
        throw ToolFailure(MCPPrompts::invalidLimit);
    const double number = member->toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < 1 || number > 40)
        throw ToolFailure(MCPPrompts::invalidLimit);
    return qint64(number);
}

QStringList MCPToolArguments::ids() const
{
    const QJsonValue member = m_members.value(QStringLiteral("ids"));
    if (!member.isArray())
        throw ToolFailure(MCPPrompts::invalidIDs);
    const QJsonArray array = member.toArray();
    if (array.isEmpty() || array.size() > 12)
        throw ToolFailure(MCPPrompts::invalidIDs);
    QStringList ids;
    for (const QJsonValue& element : array) {
        if (!element.isString() || element.toString().isEmpty() || Graphemes::exceeds(element.toString(), 200))
            throw ToolFailure(MCPPrompts::invalidID);
        ids.append(element.toString());
    }
    return ids;
}

} // namespace zorvik
