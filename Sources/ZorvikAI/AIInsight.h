#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zorvik {

/// One statement of a review with the history records that support it.
struct AIInsight {
    QString text;
    /// Record IDs (`AIHistoryRecord::id`).
    QStringList sourceEventIDs;

    QJsonObject toJson() const;
    /// Both keys required. Throws JsonDecodeError.
    static AIInsight fromJson(const QJsonObject& object);

    friend bool operator==(const AIInsight&, const AIInsight&) = default;
};

} // namespace zorvik
