#pragma once

#include "ActivityEvent.h"
#include "Clock.h"

#include <QList>

namespace zorvik {

/// One loaded calendar day: every event of the day, its moments and its
/// appshots, each list newest first and limited on its own.
struct DayHistorySnapshot {
    /// The start of the day in the calendar of the load.
    Instant day = 0;
    QList<ActivityEvent> events;
    QList<ActivityEvent> moments;
    QList<ActivityEvent> appshots;

    friend bool operator==(const DayHistorySnapshot&, const DayHistorySnapshot&) = default;
};

} // namespace zorvik
