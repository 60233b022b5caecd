#include "MCPAccess.h"

#include "Json.h"
#include "JsonDecodeError.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace zorvik {

QByteArray MCPAccess::encoded() const
{
    QByteArray out;
    out += "{\"enabled\":";
    out += enabled ? "true" : "false";
    out += ",\"includeAppContent\":";
    out += includeAppContent ? "true" : "false";
    out += ",\"revision\":\"";
    out += revision.toString(QUuid::WithoutBraces).toUpper().toLatin1();
    out += "\"}";
    return out;
}

MCPAccess MCPAccess::decode(const QByteArray& bytes)
{
    const QJsonObject object = Json::parseObject(bytes);
    MCPAccess access;
    access.enabled = Json::requireBool(object, QStringLiteral("enabled"));
    access.includeAppContent = Json::requireBool(object, QStringLiteral("includeAppContent"));
    const QString revision = Json::requireString(object, QStringLiteral("revision"));
    static const QRegularExpression canonical(QStringLiteral(
        "\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    if (!canonical.match(revision).hasMatch())
        throw JsonDecodeError(QStringLiteral("revision is not a UUID"));
    access.revision = QUuid::fromString(revision);
    return access;
}

} // namespace zorvik
