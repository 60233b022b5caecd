#pragma once

#include "ActivityEntry.h"
#include "Clock.h"
#include "ReviewHighlight.h"
#include "TomorrowSuggestion.h"

#include <QList>
#include <QString>

namespace zorvik {

/// A written review of one day.
struct DayReview {
    /// Start of the reviewed day.
    Instant date = 0;
    QString eyebrow;
    QString headline;
    QString summary;
    QString focusTime;
    QString focusDelta;
    QList<ReviewHighlight> highlights;
    QList<TomorrowSuggestion> suggestions;
    /// In time order.
    QList<ActivityEntry> activities;

    friend bool operator==(const DayReview&, const DayReview&) = default;
};

} // namespace zorvik
