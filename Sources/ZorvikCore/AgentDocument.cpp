#include "AgentDocument.h"

#include "Json.h"

namespace zorvik {

QJsonObject AgentDocument::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), kind.rawValue());
    object.insert(QStringLiteral("content"), content);
    object.insert(QStringLiteral("revision"), revision);
    Json::putOptionalPayloadDate(object, QStringLiteral("updatedAt"), updatedAt);
    return object;
}

AgentDocument AgentDocument::fromJson(const QJsonObject& object)
{
    AgentDocument document;
    document.kind = Json::requireEnum<AgentDocumentKind>(object, QStringLiteral("kind"),
                                                         &AgentDocumentKind::fromRawValue);
    document.content = Json::requireString(object, QStringLiteral("content"));
    document.revision = Json::requireInt(object, QStringLiteral("revision"));
    document.updatedAt = Json::optionalPayloadDate(object, QStringLiteral("updatedAt"));
    return document;
}

} // namespace zorvik
