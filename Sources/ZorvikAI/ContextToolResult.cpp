#include "ContextToolResult.h"

#include "Json.h"
#include "RecordList.h"

namespace zorvik {

QJsonObject ContextToolResult::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("operation"), operation);
    object.insert(QStringLiteral("documents"), RecordList::toJson(documents));
    Json::putOptional(object, QStringLiteral("error"), error);
    return object;
}

ContextToolResult ContextToolResult::fromJson(const QJsonObject& object)
{
    return { Json::requireString(object, QStringLiteral("operation")),
             RecordList::require<AgentDocument>(object, QStringLiteral("documents")),
             Json::optionalString(object, QStringLiteral("error")) };
}

} // namespace zorvik
