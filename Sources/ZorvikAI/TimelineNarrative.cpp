#include "TimelineNarrative.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject TimelineNarrative::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("body"), body);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    Json::putOptional(object, QStringLiteral("details"), details);
    if (skillSuggestion)
        object.insert(QStringLiteral("skillSuggestion"), skillSuggestion->toJson());
    return object;
}

TimelineNarrative TimelineNarrative::fromJson(const QJsonObject& object)
{
    TimelineNarrative narrative;
    narrative.title = Json::requireString(object, QStringLiteral("title"));
    narrative.body = Json::requireString(object, QStringLiteral("body"));
    narrative.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    narrative.details = Json::optionalString(object, QStringLiteral("details"));
    if (const std::optional<QJsonObject> suggestion = Json::optionalObject(object, QStringLiteral("skillSuggestion")))
        narrative.skillSuggestion = TimelineSkillSuggestion::fromJson(*suggestion);
    return narrative;
}

} // namespace zorvik
