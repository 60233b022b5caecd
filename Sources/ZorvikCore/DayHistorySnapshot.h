#pragma once

#include "ActivityEvent.h"
#include "CaptureCoverage.h"
#include "Clock.h"

#include <QList>

namespace zorvik {

/// One loaded calendar day: every event of the day, its moments and its
/// appshots, each list newest first and limited on its own, and the day's
/// capture coverage.
struct DayHistorySnapshot {
    /// The start of the day in the calendar of the load.
    Instant day = 0;
    QList<ActivityEvent> events;
    QList<ActivityEvent> moments;
    QList<ActivityEvent> appshots;
    /// The recording gaps of the whole day, computed when the day is loaded;
    /// absent when the store reports none. The store's own day read leaves it absent.
    std::optional<CaptureCoverage> captureCoverage;

    friend bool operator==(const DayHistorySnapshot&, const DayHistorySnapshot&) = default;
};

} // namespace zorvik
