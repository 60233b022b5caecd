#include "AIInsight.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject AIInsight::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    return object;
}

AIInsight AIInsight::fromJson(const QJsonObject& object)
{
    return AIInsight { Json::requireString(object, QStringLiteral("text")),
                       Json::requireStringArray(object, QStringLiteral("sourceEventIDs")) };
}

} // namespace zorvik
