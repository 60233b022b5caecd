#include "TimelineRowModel.h"

#include <QSet>

#include <algorithm>

namespace zorvik {

TimelineRowModel::TimelineRowModel(DayCalendar calendar) : m_calendar(std::move(calendar)) {}

std::optional<TimelineRowModel::DayDirection> TimelineRowModel::takePendingDayDirection()
{
    return std::exchange(m_pendingDayDirection, std::nullopt);
}

void TimelineRowModel::setRows(QList<TimelineRow> rows)
{
    // The table keys everything on row ids, so two rows may never share one
    // (two gaps with the same start and reason would): the first one wins.
    QSet<QString> seen;
    seen.reserve(rows.size());
    QList<TimelineRow> unique;
    unique.reserve(rows.size());
    for (TimelineRow& row : rows) {
        if (!seen.contains(row.id())) {
            seen.insert(row.id());
            unique.append(std::move(row));
        }
    }
    m_rows = std::move(unique);
}

TimelineRowModel::Change TimelineRowModel::updateSummaries(const QList<TimelineSummary>& summaries, Instant day,
                                                           const QList<ActivityEvent>& moments,
                                                           const QList<CaptureCoverage::Gap>& gaps, bool reset)
{
    const bool dayChanged = !m_summaryDay || !m_calendar.isSameDay(*m_summaryDay, day);
    if (dayChanged && m_summaryDay && !m_pendingDayDirection) {
        m_pendingDayDirection = day < m_calendar.startOfDay(*m_summaryDay) ? DayDirection::backward
                                                                           : DayDirection::forward;
    }
    m_summaryDay = day;
    m_events.clear();

    m_summaries.clear();
    QSet<QString> summaryIDs;
    for (const TimelineSummary& summary : summaries) {
        if (!summaryIDs.contains(summary.id)) {
            summaryIDs.insert(summary.id);
            m_summaries.append(summary);
        }
    }

    m_moments.clear();
    QSet<QString> momentIDs;
    for (const ActivityEvent& event : moments) {
        if (event.kind != ActivityKind::moment && event.kind != ActivityKind::appshot)
            continue;
        if (!m_calendar.isSameDay(event.occurredAt, day) || momentIDs.contains(event.id))
            continue;
        momentIDs.insert(event.id);
        m_moments.append(event);
    }

    m_gaps.clear();
    for (const CaptureCoverage::Gap& gap : gaps) {
        if (gap.start < gap.end && m_calendar.isSameDay(gap.start, day))
            m_gaps.append(gap);
    }

    QList<TimelineRow> rows;
    rows.reserve(m_summaries.size() + m_gaps.size() + m_moments.size());
    for (const TimelineSummary& summary : m_summaries)
        rows.append(TimelineRow::summary(summary));
    for (const CaptureCoverage::Gap& gap : m_gaps)
        rows.append(TimelineRow::gap(gap));
    for (const ActivityEvent& moment : m_moments)
        rows.append(TimelineRow::event(moment));
    if (!m_moments.isEmpty() || !m_gaps.isEmpty()) {
        std::stable_sort(rows.begin(), rows.end(), [](const TimelineRow& a, const TimelineRow& b) {
            if (a.date() != b.date())
                return a.date() > b.date();
            return a.id() < b.id();
        });
    }
    setRows(std::move(rows));
    return Change{reset || dayChanged};
}

TimelineRowModel::Change TimelineRowModel::updateEvents(const QList<ActivityEvent>& events,
                                                        const QList<CaptureCoverage::Gap>& gaps, bool reset)
{
    const bool wasSummaryMode = m_summaryDay.has_value();
    m_summaryDay.reset();
    m_summaries.clear();
    m_moments.clear();

    m_events.clear();
    QSet<QString> ids;
    for (const ActivityEvent& event : events) {
        if (m_events.size() >= maximumEvents)
            break;
        if (ids.contains(event.id))
            continue;
        ids.insert(event.id);
        m_events.append(event);
    }
    m_gaps = gaps;

    QList<TimelineRow> rows;
    rows.reserve(m_events.size() + m_gaps.size());
    for (const ActivityEvent& event : m_events)
        rows.append(TimelineRow::event(event));
    for (const CaptureCoverage::Gap& gap : m_gaps)
        rows.append(TimelineRow::gap(gap));
    if (!m_gaps.isEmpty()) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TimelineRow& a, const TimelineRow& b) { return a.date() > b.date(); });
    }
    setRows(std::move(rows));
    return Change{reset || wasSummaryMode};
}

} // namespace zorvik
