#include "TimelineSuggestionContext.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject TimelineSuggestionContext::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("body"), body);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    return object;
}

TimelineSuggestionContext TimelineSuggestionContext::fromJson(const QJsonObject& object)
{
    return TimelineSuggestionContext { Json::requireString(object, QStringLiteral("title")),
                                       Json::requireString(object, QStringLiteral("body")),
                                       Json::requireStringArray(object, QStringLiteral("sourceEventIDs")) };
}

} // namespace zorvik
