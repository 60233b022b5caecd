#include "ReviewPayload.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject ReviewPayload::toJson() const
{
    QJsonArray recordArray;
    for (const AIHistoryRecord& record : records)
        recordArray.append(record.toJson());
    return { { QStringLiteral("date"), date },
             { QStringLiteral("totalEventCount"), totalEventCount },
             { QStringLiteral("isPartial"), isPartial },
             { QStringLiteral("records"), recordArray },
             { QStringLiteral("previousSuggestions"), QJsonArray::fromStringList(previousSuggestions) } };
}

} // namespace zorvik
