#include "MCPToolResult.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zorvik {

MCPToolResult MCPToolResult::success(const QByteArray& json)
{
    MCPToolResult result;
    result.content.append(Content { Content::Type::text, QString::fromUtf8(json), {}, {} });
    result.structuredContent = QJsonDocument::fromJson(json).object();
    return result;
}

MCPToolResult MCPToolResult::failure(const QString& message)
{
    MCPToolResult result;
    result.content.append(Content { Content::Type::text, message, {}, {} });
    result.isError = true;
    return result;
}

QString MCPToolResult::text() const
{
    for (auto item = content.crbegin(); item != content.crend(); ++item) {
        if (item->type == Content::Type::text)
            return item->text;
    }
    return QString();
}

QJsonObject MCPToolResult::toJson() const
{
    QJsonArray items;
    for (const Content& item : content) {
        if (item.type == Content::Type::text) {
            items.append(QJsonObject { { QStringLiteral("type"), QStringLiteral("text") },
                                       { QStringLiteral("text"), item.text } });
        } else {
            items.append(QJsonObject { { QStringLiteral("type"), QStringLiteral("image") },
                                       { QStringLiteral("data"), QString::fromLatin1(item.data.toBase64()) },
                                       { QStringLiteral("mimeType"), item.mimeType } });
        }
    }
    QJsonObject object { { QStringLiteral("content"), items }, { QStringLiteral("isError"), isError } };
    if (structuredContent)
        object.insert(QStringLiteral("structuredContent"), *structuredContent);
    return object;
}

} // namespace zorvik
