#include "ModelMessage.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

static QString roleName(ModelMessage::Role role)
{
    switch (role) {
    case ModelMessage::Role::system:
        return QStringLiteral("system");
    case ModelMessage::Role::assistant:
        return QStringLiteral("assistant");
    case ModelMessage::Role::tool:
        return QStringLiteral("tool");
    case ModelMessage::Role::user:
        break;
    }
    return QStringLiteral("user");
}

QJsonObject ModelMessage::toJson() const
{
    QJsonObject object { { QStringLiteral("role"), roleName(role) } };
    object.insert(QStringLiteral("content"), content ? QJsonValue(*content) : QJsonValue(QJsonValue::Null));
    if (!toolCalls.isEmpty()) {
        QJsonArray calls;
        for (const ModelToolCall& call : toolCalls)
            calls.append(QJsonObject {
                { QStringLiteral("id"), call.id },
                { QStringLiteral("type"), QStringLiteral("function") },
                { QStringLiteral("function"),
                  QJsonObject { { QStringLiteral("name"), call.name },
                                { QStringLiteral("arguments"), call.arguments } } },
            });
        object.insert(QStringLiteral("tool_calls"), calls);
    }
    if (role == Role::tool)
        object.insert(QStringLiteral("tool_call_id"), toolCallID);
    return object;
}

void ModelMessage::appendJson(QByteArray& out) const
{
    out += "{\"content\":";
    if (content)
        Json::appendQuoted(out, *content);
    else
        out += "null";
    out += ",\"role\":";
    Json::appendQuoted(out, roleName(role));
    if (role == Role::tool) {
        out += ",\"tool_call_id\":";
        Json::appendQuoted(out, toolCallID);
    }
    if (!toolCalls.isEmpty()) {
        out += ",\"tool_calls\":[";
        for (qsizetype i = 0; i < toolCalls.size(); ++i) {
            out += i > 0 ? ",{\"function\":{\"arguments\":" : "{\"function\":{\"arguments\":";
            Json::appendQuoted(out, toolCalls[i].arguments);
            out += ",\"name\":";
            Json::appendQuoted(out, toolCalls[i].name);
            out += "},\"id\":";
            Json::appendQuoted(out, toolCalls[i].id);
            out += ",\"type\":\"function\"}";
        }
        out += ']';
    }
    out += '}';
}

} // namespace zorvik
