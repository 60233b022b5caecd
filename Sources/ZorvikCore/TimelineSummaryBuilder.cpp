#include "TimelineSummaryBuilder.h"

#include "L10n.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zorvik {

qint64 TimelineSummaryBuilder::normalizedInterval(qint64 minutes)
{
    return std::find(supportedIntervals.begin(), supportedIntervals.end(), minutes) != supportedIntervals.end()
        ? minutes
        : defaultIntervalMinutes;
}

Instant TimelineSummaryBuilder::nextBoundary(Instant after, qint64 intervalMinutes, const DayCalendar& calendar)
{
    const double length = double(normalizedInterval(intervalMinutes) * 60);
    const Instant start = calendar.startOfDay(after);
    const Instant end = calendar.startOfNextDay(after);
    const Instant candidate = start + (std::floor((after - start) / length) + 1) * length;
    return candidate < end ? candidate : end;
}

QString TimelineSummaryBuilder::summaryID(Instant startedAt, qint64 periodSeconds)
{
    return QString::number(qint64(std::trunc(startedAt))) + QLatin1Char('-') + QString::number(periodSeconds);
}

QList<int> TimelineSummaryBuilder::hourlyEventCounts(const QList<ActivityEvent>& events, Instant on,
                                                    const DayCalendar& calendar, std::optional<Instant> until)
{
    QList<int> counts(24, 0);
    const Instant dayStart = calendar.startOfDay(on);
    const Instant dayEnd = calendar.startOfNextDay(on);
    for (const ActivityEvent& event : events) {
        if (!(dayStart <= event.occurredAt && event.occurredAt < dayEnd) || (until && event.occurredAt > *until))
            continue;
        const int hour = calendar.components(event.occurredAt).hour;
        if (hour >= 0 && hour < 24)
            ++counts[hour];
    }
    return counts;
}

QList<TimelineSummary> TimelineSummaryBuilder::summaries(const QList<ActivityEvent>& events, Instant on,
                                                         qint64 intervalMinutes, Instant now,
                                                         const DayCalendar& calendar)
{
    const qint64 periodSeconds = normalizedInterval(intervalMinutes) * 60;
    const double length = double(periodSeconds);
    const Instant dayStart = calendar.startOfDay(on);
    const Instant dayEnd = calendar.startOfNextDay(on);

    QList<const ActivityEvent*> counted;
    for (const ActivityEvent& event : events)
        if (dayStart <= event.occurredAt && event.occurredAt < dayEnd && event.occurredAt <= now)
            counted.append(&event);
    std::stable_sort(counted.begin(), counted.end(), [](const ActivityEvent* a, const ActivityEvent* b) {
        if (a->occurredAt != b->occurredAt)
            return a->occurredAt < b->occurredAt;
        return a->id < b->id;
    });

    QMap<qint64, QList<const ActivityEvent*>> slots;
    for (const ActivityEvent* event : counted)
        slots[qint64((event->occurredAt - dayStart) / length)].append(event);

    QList<TimelineSummary> result;
    result.reserve(slots.size());
    for (auto slot = slots.constEnd(); slot != slots.constBegin();) {
        --slot;
        TimelineSummary summary;
        summary.startedAt = dayStart + double(slot.key()) * length;
        summary.endedAt = std::min(summary.startedAt + length, dayEnd);
        summary.isInProgress = summary.endedAt > now;
        summary.title = summary.isInProgress ? L10n::tr("Recording this period") : L10n::tr("Waiting for AI summary");
        summary.body = summary.isInProgress
            ? L10n::tr("Your activity will be summarized when this period ends.")
            : L10n::tr("A short recap will appear here once the summary is ready.");
        QSet<QString> seenApplications;
        for (const ActivityEvent* event : slot.value()) {
            if (!seenApplications.contains(event->context.applicationID)) {
                seenApplications.insert(event->context.applicationID);
                summary.applications.append(ActivityContext { event->context.applicationID,
                                                              event->context.applicationName, std::nullopt,
                                                              event->context.source });
            }
            summary.sourceEventIDs.append(event->id);
        }
        summary.id = summaryID(summary.startedAt, periodSeconds);
        result.append(summary);
    }
    return result;
}

} // namespace zorvik
