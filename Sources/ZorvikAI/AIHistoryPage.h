#pragma once

#include "AIHistoryRecord.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// One page of history records and the opaque cursor that continues the same
/// query (absent on the last page). Readers hand the cursor back unchanged.
struct AIHistoryPage {
    QList<AIHistoryRecord> records;
    std::optional<QString> nextCursor;

    /// {"records": [...], "nextCursor": "..."}; the cursor only when present.
    QJsonObject toJson() const;
    /// `records` required, `nextCursor` optional. Throws JsonDecodeError.
    static AIHistoryPage fromJson(const QJsonObject& object);
};

} // namespace zorvik
