#include "SavedReview.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject SavedReview::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("day"), Json::payloadDateValue(day));
    object.insert(QStringLiteral("generatedAt"), Json::payloadDateValue(generatedAt));
    object.insert(QStringLiteral("configuration"), configuration.toJson());
    object.insert(QStringLiteral("review"), review.toJson());
    object.insert(QStringLiteral("totalEventCount"), totalEventCount);
    object.insert(QStringLiteral("representedEventCount"), representedEventCount);
    object.insert(QStringLiteral("isPartial"), isPartial);
    object.insert(QStringLiteral("historyRevision"), historyRevision);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    return object;
}

SavedReview SavedReview::fromJson(const QJsonObject& object)
{
    SavedReview saved;
    saved.day = Json::requirePayloadDate(object, QStringLiteral("day"));
    saved.generatedAt = Json::requirePayloadDate(object, QStringLiteral("generatedAt"));
    saved.configuration = AIConfiguration::fromJson(Json::requireObject(object, QStringLiteral("configuration")));
    saved.review = DailyReview::fromJson(Json::requireObject(object, QStringLiteral("review")));
    saved.totalEventCount = Json::requireInt(object, QStringLiteral("totalEventCount"));
    saved.representedEventCount = Json::requireInt(object, QStringLiteral("representedEventCount"));
    saved.isPartial = Json::requireBool(object, QStringLiteral("isPartial"));
    saved.historyRevision = Json::requireInt(object, QStringLiteral("historyRevision"));
    saved.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    return saved;
}

} // namespace zorvik
