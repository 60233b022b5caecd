#include "TodoItem.h"

#include "Json.h"
#include "SavedAnswer.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject TodoItem::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), SavedAnswer::uuidText(id));
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("status"), status.rawValue());
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    object.insert(QStringLiteral("reason"), reason);
    object.insert(QStringLiteral("updatedAt"), Json::payloadDateValue(updatedAt));
    if (manualStatus)
        object.insert(QStringLiteral("manualStatus"), manualStatus->rawValue());
    return object;
}

TodoItem TodoItem::fromJson(const QJsonObject& object)
{
    TodoItem item;
    const std::optional<QUuid> id = SavedAnswer::uuidFromText(Json::requireString(object, QStringLiteral("id")));
    if (!id)
        throw JsonDecodeError(QStringLiteral("id"));
    item.id = *id;
    item.text = Json::requireString(object, QStringLiteral("text"));
    item.status = Json::requireEnum<TodoStatus>(object, QStringLiteral("status"), TodoStatus::fromRawValue);
    item.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    item.reason = Json::requireString(object, QStringLiteral("reason"));
    item.updatedAt = Json::requirePayloadDate(object, QStringLiteral("updatedAt"));
    item.manualStatus =
        Json::optionalEnum<TodoStatus>(object, QStringLiteral("manualStatus"), TodoStatus::fromRawValue);
    return item;
}

} // namespace zorvik
