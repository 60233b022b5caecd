#pragma once

#include "AIHistoryRecord.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace zorvik {

/// The user message of a daily review and of a morning note: one day's
/// records and what the model needs to read them.
struct ReviewPayload {
    /// "yyyy-MM-dd" in the user's time zone.
    QString date;
    qint64 totalEventCount = 0;
    bool isPartial = false;
    QList<AIHistoryRecord> records;
    QStringList previousSuggestions;

    /// Every key, always (empty lists as []).
    QJsonObject toJson() const;
};

} // namespace zorvik
