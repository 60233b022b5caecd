#include "AIHistoryPage.h"

#include "Json.h"
#include "RecordList.h"

namespace zorvik {

QJsonObject AIHistoryPage::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("records"), RecordList::toJson(records));
    Json::putOptional(object, QStringLiteral("nextCursor"), nextCursor);
    return object;
}

AIHistoryPage AIHistoryPage::fromJson(const QJsonObject& object)
{
    AIHistoryPage page;
    page.records = RecordList::require<AIHistoryRecord>(object, QStringLiteral("records"));
    page.nextCursor = Json::optionalString(object, QStringLiteral("nextCursor"));
    return page;
}

} // namespace zorvik
