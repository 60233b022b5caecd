#include "SavedTimelineNarrative.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject SavedTimelineNarrative::toJson() const
{
    QJsonObject object;
    Json::putOptional(object, QStringLiteral("narrativeVersion"), narrativeVersion);
    object.insert(QStringLiteral("summaryID"), summaryID);
    object.insert(QStringLiteral("narrative"), narrative.toJson());
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    object.insert(QStringLiteral("generatedAt"), Json::payloadDateValue(generatedAt));
    object.insert(QStringLiteral("historyRevision"), historyRevision);
    object.insert(QStringLiteral("configuration"), configuration.toJson());
    object.insert(QStringLiteral("language"), language);
    return object;
}

SavedTimelineNarrative SavedTimelineNarrative::fromJson(const QJsonObject& object)
{
    SavedTimelineNarrative saved;
    saved.narrativeVersion = Json::optionalInt(object, QStringLiteral("narrativeVersion"));
    saved.summaryID = Json::requireString(object, QStringLiteral("summaryID"));
    saved.narrative = TimelineNarrative::fromJson(Json::requireObject(object, QStringLiteral("narrative")));
    saved.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    saved.generatedAt = Json::requirePayloadDate(object, QStringLiteral("generatedAt"));
    saved.historyRevision = Json::requireInt(object, QStringLiteral("historyRevision"));
    saved.configuration = AIConfiguration::fromJson(Json::requireObject(object, QStringLiteral("configuration")));
    saved.language = Json::requireString(object, QStringLiteral("language"));
    return saved;
}

} // namespace zorvik
