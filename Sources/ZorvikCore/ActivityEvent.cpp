#include "ActivityEvent.h"

#include "Json.h"

namespace zorvik {

QJsonObject ActivityEvent::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("occurredAt"), Json::payloadDateValue(occurredAt));
    Json::putOptionalPayloadDate(object, QStringLiteral("endedAt"), endedAt);
    object.insert(QStringLiteral("kind"), kind.rawValue());
    object.insert(QStringLiteral("context"), context.toJson());
    object.insert(QStringLiteral("count"), count);
    Json::putOptional(object, QStringLiteral("targetRole"), targetRole);
    Json::putOptional(object, QStringLiteral("shortcut"), shortcut);
    Json::putOptional(object, QStringLiteral("note"), note);
    if (content)
        object.insert(QStringLiteral("content"), content->toJson());
    if (appshot)
        object.insert(QStringLiteral("appshot"), appshot->toJson());
    return object;
}

QByteArray ActivityEvent::encoded() const
{
    return Json::compact(toJson());
}

ActivityEvent ActivityEvent::fromJson(const QJsonObject& object)
{
    ActivityEvent event;
    event.id = Json::requireString(object, QStringLiteral("id"));
    event.occurredAt = Json::requirePayloadDate(object, QStringLiteral("occurredAt"));
    event.endedAt = Json::optionalPayloadDate(object, QStringLiteral("endedAt"));
    event.kind = Json::requireEnum<ActivityKind>(object, QStringLiteral("kind"), ActivityKind::fromRawValue);
    event.context = ActivityContext::fromJson(Json::requireObject(object, QStringLiteral("context")));
    event.count = Json::requireInt(object, QStringLiteral("count"));
    event.targetRole = Json::optionalString(object, QStringLiteral("targetRole"));
    event.shortcut = Json::optionalString(object, QStringLiteral("shortcut"));
    event.note = Json::optionalString(object, QStringLiteral("note"));
    if (const std::optional<QJsonObject> content = Json::optionalObject(object, QStringLiteral("content")))
        event.content = ContentSnapshot::fromJson(*content);
    if (const std::optional<QJsonObject> appshot = Json::optionalObject(object, QStringLiteral("appshot")))
        event.appshot = Appshot::fromJson(*appshot);
    return event;
}

ActivityEvent ActivityEvent::decode(const QByteArray& payload)
{
    return fromJson(Json::parseObject(payload));
}

} // namespace zorvik
