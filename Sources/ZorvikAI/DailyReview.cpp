#include "DailyReview.h"

#include "Json.h"
#include "RecordList.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject DailyReview::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("headline"), headline);
    object.insert(QStringLiteral("summary"), summary);
    object.insert(QStringLiteral("highlights"), RecordList::toJson(highlights));
    if (completed)
        object.insert(QStringLiteral("completed"), RecordList::toJson(*completed));
    object.insert(QStringLiteral("openLoops"), RecordList::toJson(openLoops));
    object.insert(QStringLiteral("tomorrowSuggestions"), RecordList::toJson(tomorrowSuggestions));
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    return object;
}

DailyReview DailyReview::fromJson(const QJsonObject& object)
{
    DailyReview review;
    review.headline = Json::requireString(object, QStringLiteral("headline"));
    review.summary = Json::requireString(object, QStringLiteral("summary"));
    review.highlights = RecordList::require<AIInsight>(object, QStringLiteral("highlights"));
    review.completed = RecordList::optional<AIInsight>(object, QStringLiteral("completed"));
    review.openLoops = RecordList::require<AIInsight>(object, QStringLiteral("openLoops"));
    review.tomorrowSuggestions = RecordList::require<AIInsight>(object, QStringLiteral("tomorrowSuggestions"));
    review.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    return review;
}

} // namespace zorvik
