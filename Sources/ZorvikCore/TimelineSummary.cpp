#include "TimelineSummary.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject TimelineSummary::toJson() const
{
    QJsonArray contexts;
    for (const ActivityContext& context : applications)
        contexts.append(context.toJson());
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("startedAt"), Json::payloadDateValue(startedAt));
    object.insert(QStringLiteral("endedAt"), Json::payloadDateValue(endedAt));
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("body"), body);
    object.insert(QStringLiteral("applications"), contexts);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    object.insert(QStringLiteral("isInProgress"), isInProgress);
    Json::putOptional(object, QStringLiteral("details"), details);
    if (skillSuggestion)
        object.insert(QStringLiteral("skillSuggestion"), skillSuggestion->toJson());
    return object;
}

TimelineSummary TimelineSummary::fromJson(const QJsonObject& object)
{
    TimelineSummary summary;
    summary.id = Json::requireString(object, QStringLiteral("id"));
    summary.startedAt = Json::requirePayloadDate(object, QStringLiteral("startedAt"));
    summary.endedAt = Json::requirePayloadDate(object, QStringLiteral("endedAt"));
    summary.title = Json::requireString(object, QStringLiteral("title"));
    summary.body = Json::requireString(object, QStringLiteral("body"));
    const QJsonArray contexts = Json::requireArray(object, QStringLiteral("applications"));
    for (qsizetype i = 0; i < contexts.size(); ++i)
        summary.applications.append(
            ActivityContext::fromJson(Json::asObject(contexts.at(i), QStringLiteral("applications.%1").arg(i))));
    summary.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    summary.isInProgress = Json::requireBool(object, QStringLiteral("isInProgress"));
    summary.details = Json::optionalString(object, QStringLiteral("details"));
    if (const std::optional<QJsonObject> suggestion = Json::optionalObject(object, QStringLiteral("skillSuggestion")))
        summary.skillSuggestion = TimelineSkillSuggestion::fromJson(*suggestion);
    return summary;
}

} // namespace zorvik
