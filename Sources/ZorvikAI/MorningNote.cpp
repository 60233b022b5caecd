#include "MorningNote.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject MorningNote::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    return object;
}

MorningNote MorningNote::fromJson(const QJsonObject& object)
{
    return MorningNote { Json::requireString(object, QStringLiteral("text")),
                         Json::requireStringArray(object, QStringLiteral("sourceEventIDs")) };
}

} // namespace zorvik
