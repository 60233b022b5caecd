#include "HistoryAnswer.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject HistoryAnswer::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    return object;
}

HistoryAnswer HistoryAnswer::fromJson(const QJsonObject& object)
{
    return HistoryAnswer { Json::requireString(object, QStringLiteral("text")),
                           Json::requireStringArray(object, QStringLiteral("sourceEventIDs")) };
}

} // namespace zorvik
