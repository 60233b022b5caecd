#include "SkillPresentationText.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject SkillPresentationText::toJson() const
{
    return { { QStringLiteral("description"), description },
             { QStringLiteral("rationale"), rationale },
             { QStringLiteral("steps"), QJsonArray::fromStringList(steps) } };
}

SkillPresentationText SkillPresentationText::fromJson(const QJsonObject& object)
{
    return { Json::requireString(object, QStringLiteral("description")),
             Json::requireString(object, QStringLiteral("rationale")),
             Json::requireStringArray(object, QStringLiteral("steps")) };
}

} // namespace zorvik
