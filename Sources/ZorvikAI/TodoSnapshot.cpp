#include "TodoSnapshot.h"

#include "Json.h"
#include "RecordList.h"

namespace zorvik {

QJsonObject TodoSnapshot::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("items"), RecordList::toJson(items));
    Json::putOptionalPayloadDate(object, QStringLiteral("generatedAt"), generatedAt);
    if (configuration)
        object.insert(QStringLiteral("configuration"), configuration->toJson());
    object.insert(QStringLiteral("revision"), revision);
    return object;
}

TodoSnapshot TodoSnapshot::fromJson(const QJsonObject& object)
{
    TodoSnapshot snapshot(Json::requireInt(object, QStringLiteral("revision")));
    snapshot.items = RecordList::require<TodoItem>(object, QStringLiteral("items"));
    snapshot.generatedAt = Json::optionalPayloadDate(object, QStringLiteral("generatedAt"));
    if (const std::optional<QJsonObject> configuration = Json::optionalObject(object, QStringLiteral("configuration")))
        snapshot.configuration = AIConfiguration::fromJson(*configuration);
    return snapshot;
}

} // namespace zorvik
