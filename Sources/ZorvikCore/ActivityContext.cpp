#include "ActivityContext.h"

#include "ContentText.h"
#include "Json.h"

namespace zorvik {

bool ActivityContext::matchesIgnoringTitleStatus(const ActivityContext& other) const
{
    if (applicationID != other.applicationID || applicationName != other.applicationName)
        return false;
    if (!windowTitle && !other.windowTitle)
        return true;
    if (!windowTitle || !other.windowTitle)
        return false;
    return ContentText::titleKey(*windowTitle) == ContentText::titleKey(*other.windowTitle);
}

QJsonObject ActivityContext::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("applicationID"), applicationID);
    object.insert(QStringLiteral("applicationName"), applicationName);
    Json::putOptional(object, QStringLiteral("windowTitle"), windowTitle);
    if (source)
        object.insert(QStringLiteral("source"), source->toJson());
    return object;
}

ActivityContext ActivityContext::fromJson(const QJsonObject& object)
{
    ActivityContext context;
    context.applicationID = Json::requireString(object, QStringLiteral("applicationID"));
    context.applicationName = Json::requireString(object, QStringLiteral("applicationName"));
    context.windowTitle = Json::optionalString(object, QStringLiteral("windowTitle"));
    if (const std::optional<QJsonObject> source = Json::optionalObject(object, QStringLiteral("source")))
        context.source = ActivitySource::fromJson(*source);
    return context;
}

} // namespace zorvik
