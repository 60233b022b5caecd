#pragma once

#include "ActivityEvent.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "TimelineSummary.h"

#include <QList>

#include <array>
#include <optional>

namespace zorvik {

/// Cuts a calendar day into fixed periods, counted in elapsed seconds from the
/// start of the day (so daylight-saving days keep their spacing and the last
/// period ends at the end of the day), and lays out one placeholder summary
/// per period that holds an event. Pure functions.
struct TimelineSummaryBuilder {
    TimelineSummaryBuilder() = delete;

    /// Period lengths in minutes.
    static constexpr std::array<qint64, 4> supportedIntervals { 15, 30, 60, 120 };
    static constexpr qint64 defaultIntervalMinutes = 30;

    /// `minutes` when it is supported, else the default.
    static qint64 normalizedInterval(qint64 minutes);

    /// The first period boundary strictly after `after` within its day,
    /// capped at the end of that day.
    static Instant nextBoundary(Instant after, qint64 intervalMinutes, const DayCalendar& calendar);

    /// The placeholder summaries of the day containing `on`, newest period
    /// first, one per period with at least one event that occurred in the day
    /// and not after `now`.
    static QList<TimelineSummary> summaries(const QList<ActivityEvent>& events, Instant on, qint64 intervalMinutes,
                                            Instant now, const DayCalendar& calendar);

    /// The events of each clock hour (24 entries from midnight) of the day
    /// containing `on`: those that occurred in that day and, when `until` is
    /// given, not after it.
    static QList<int> hourlyEventCounts(const QList<ActivityEvent>& events, Instant on, const DayCalendar& calendar,
                                        std::optional<Instant> until = std::nullopt);

    /// "<whole seconds of start since 1970>-<period length in seconds>".
    static QString summaryID(Instant startedAt, qint64 periodSeconds);
};

} // namespace zorvik
