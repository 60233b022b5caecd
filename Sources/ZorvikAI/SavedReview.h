#pragma once

#include "AIConfiguration.h"
#include "Clock.h"
#include "DailyReview.h"

#include <QJsonObject>
#include <QStringList>

namespace zorvik {

/// A daily review as the result store keeps it (one per day).
struct SavedReview {
    /// The reviewed day (the input's `date`).
    Instant day = 0;
    Instant generatedAt = 0;
    /// The validated configuration that produced the review.
    AIConfiguration configuration;
    DailyReview review;
    qint64 totalEventCount = 0;
    /// Number of records in the input.
    qint64 representedEventCount = 0;
    bool isPartial = false;
    /// The activity store's history revision the review was made against.
    qint64 historyRevision = 0;
    /// IDs of the records the input was prepared from.
    QStringList sourceEventIDs;

    /// Every key written; dates in seconds since 2001-01-01 UTC.
    QJsonObject toJson() const;
    /// Every key required. Throws JsonDecodeError.
    static SavedReview fromJson(const QJsonObject& object);
};

} // namespace zorvik
