#include "MCPClientBeacon.h"

#include "Json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace zorvik {

QString MCPClientBeacon::displayName() const
{
    const QString lower = client.toLower();
    if (lower.contains(QStringLiteral("claude")))
        return QStringLiteral("Claude Code");
    if (lower.contains(QStringLiteral("cursor")))
        return QStringLiteral("Cursor");
    if (lower.contains(QStringLiteral("codex")))
        return QStringLiteral("Codex");
    return client;
}

QByteArray MCPClientBeacon::encoded() const
{
    // Both keys are in alphabetical order already, so the compact writer keeps them as specified.
    QJsonObject object;
    object.insert(QStringLiteral("client"), client);
    object.insert(QStringLiteral("connectedAt"), Json::iso8601(connectedAt, false));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<MCPClientBeacon> MCPClientBeacon::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue client = object.value(QStringLiteral("client"));
    const QJsonValue connectedAt = object.value(QStringLiteral("connectedAt"));
    if (!client.isString() || !connectedAt.isString())
        return std::nullopt;
    static const QRegularExpression wholeSeconds(
        QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\\z"));
    if (!wholeSeconds.match(connectedAt.toString()).hasMatch())
        return std::nullopt;
    const std::optional<Instant> instant = Json::parseIso8601(connectedAt.toString());
    if (!instant)
        return std::nullopt;
    return MCPClientBeacon { client.toString(), *instant };
}

} // namespace zorvik
