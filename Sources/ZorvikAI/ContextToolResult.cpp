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

} // namespace zorvik
