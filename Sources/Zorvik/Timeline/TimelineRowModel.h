#pragma once

#include "DayCalendar.h"
#include "TimelineRow.h"

#include <QList>

#include <optional>

namespace zorvik {

/// The timeline's data: what the owner handed over, filtered and ordered into
/// rows (newest first), in summary mode (one day's periods, moments and gaps)
/// or raw mode (events and gaps). No widgets: the table shows `rows()`.
class TimelineRowModel {
public:
    enum class DayDirection { forward, backward };

    /// Raw mode keeps at most this many events.
    static constexpr int maximumEvents = 200;

    explicit TimelineRowModel(DayCalendar calendar = DayCalendar::system());

    /// The outcome of an update: whether the table must reset (scroll to the
    /// top, drop the selection) rather than apply a diff.
    struct Change {
        bool reset = false;
    };

    /// Summary mode for `day`: summaries de-duplicated by id (first wins, order
    /// kept), only moments and appshots of that day (de-duplicated), only gaps
    /// that start that day and before their end. A change of day resets and
    /// records the direction (when a day was shown before and none is pending).
    Change updateSummaries(const QList<TimelineSummary>& summaries, Instant day,
                           const QList<ActivityEvent>& moments, const QList<CaptureCoverage::Gap>& gaps,
                           bool reset);
    /// Raw mode: the first maximumEvents distinct events in the given order,
    /// every gap. Leaving summary mode resets.
    Change updateEvents(const QList<ActivityEvent>& events, const QList<CaptureCoverage::Gap>& gaps, bool reset);

    const QList<TimelineRow>& rows() const { return m_rows; }
    const QList<ActivityEvent>& events() const { return m_events; }
    const QList<TimelineSummary>& summaries() const { return m_summaries; }
    const QList<ActivityEvent>& moments() const { return m_moments; }
    const QList<CaptureCoverage::Gap>& gaps() const { return m_gaps; }
    std::optional<Instant> summaryDay() const { return m_summaryDay; }
    bool isSummaryMode() const { return m_summaryDay.has_value(); }

    std::optional<DayDirection> pendingDayDirection() const { return m_pendingDayDirection; }
    /// Takes the pending direction (the day-change animation played or was dropped).
    std::optional<DayDirection> takePendingDayDirection();

    const DayCalendar& calendar() const { return m_calendar; }

private:
    void setRows(QList<TimelineRow> rows);

    DayCalendar m_calendar;
    QList<ActivityEvent> m_events;
    QList<TimelineSummary> m_summaries;
    QList<ActivityEvent> m_moments;
    QList<CaptureCoverage::Gap> m_gaps;
    QList<TimelineRow> m_rows;
    std::optional<Instant> m_summaryDay;
    std::optional<DayDirection> m_pendingDayDirection;
};

} // namespace zorvik
