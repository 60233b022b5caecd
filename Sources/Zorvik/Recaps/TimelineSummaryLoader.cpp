#include "TimelineSummaryLoader.h"

#include "AIError.h"
#include "AIHistoryRecord.h"
#include "AIResultStore.h"
#include "ActivityStore.h"
#include "ActivityStoreError.h"
#include "CancellationError.h"
#include "Graphemes.h"
#include "Json.h"
#include "L10n.h"
#include "Redaction/MaskingSettingsStore.h"
#include "TimelineSummaryBuilder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zorvik {

namespace {

qint64 checkedRevision(ActivityStore& store, qint64 expected)
{
    const qint64 revision = store.historyRevision();
    if (revision != expected)
        throw AIError(AIError::Case::historyChanged);
    return revision;
}

std::optional<double> parsedNumber(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The start and length in seconds of a saved recap's period, from its id.
std::optional<std::pair<double, double>> periodOf(const QString& summaryID)
{
    const QStringList parts = summaryID.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<double> start = parsedNumber(parts.at(0));
    const std::optional<double> length = parsedNumber(parts.at(1));
    if (!start || !length || *length <= 0)
        return std::nullopt;
    return std::make_pair(*start, *length);
}

QList<TimelineSuggestionContext> recentSummaries(const QList<SavedTimelineNarrative>& saved, Instant startedAt,
                                                 const AIConfiguration& configuration, const QString& language,
                                                 qint64 revision)
{
    QList<const SavedTimelineNarrative*> matching;
    for (const SavedTimelineNarrative& narrative : saved) {
        const auto period = periodOf(narrative.summaryID);
        if (!period)
            continue;
        if (period->first + period->second > startedAt)
            continue;
        if (period->first < startedAt - TimelineSummaryLoader::recentWindowSeconds)
            continue;
        if (narrative.configuration != configuration || narrative.language != language
            || narrative.historyRevision != revision)
            continue;
        matching.append(&narrative);
    }
    std::stable_sort(matching.begin(), matching.end(),
                     [](const auto* a, const auto* b) { return a->summaryID > b->summaryID; });
    QList<TimelineSuggestionContext> result;
    for (const SavedTimelineNarrative* narrative : matching) {
        if (result.size() == TimelineSummaryLoader::maximumRecentSummaries)
            break;
        // Limits in characters as the user sees them: a cut never splits one.
        result.append(TimelineSuggestionContext { Graphemes::prefix(narrative->narrative.title,
                                                                    TimelineSummaryLoader::recentTitleLimit),
                                                  Graphemes::prefix(narrative->narrative.body,
                                                                    TimelineSummaryLoader::recentBodyLimit),
                                                  narrative->narrative.sourceEventIDs });
    }
    return result;
}

} // namespace

TimelineSummaryLoader::TimelineSummaryLoader()
    : m_queue(std::make_shared<SerialQueue>(QStringLiteral("app.zorvik.timeline-summaries")))
{
}

QString TimelineSummaryLoader::resultsFolder(const ActivityStore& store)
{
    return QFileInfo(store.url().toLocalFile()).absolutePath() + QStringLiteral("/AI");
}

PreparedTimelineDay TimelineSummaryLoader::prepare(ActivityStore& store, Instant day, qint64 minutes,
                                                   const AIConfiguration& configuration, Instant now,
                                                   const DayCalendar& calendar, const CancellationToken& cancellation,
                                                   const std::function<void()>& afterPage)
{
    const Instant dayStart = calendar.startOfDay(day);
    const Instant dayEnd = calendar.startOfNextDay(day);
    if (!std::isfinite(dayStart) || !std::isfinite(dayEnd) || dayEnd <= dayStart)
        throw ActivityStoreError::invalidDate();

    PreparedTimelineDay prepared;
    const qint64 revision = store.historyRevision();
    prepared.revision = revision;

    QList<ActivityEvent> events;
    std::optional<QString> cursor;
    do {
        cancellation.check();
        ActivityPage page;
        try {
            page = store.activityPage(dayStart, dayEnd, cursor, pageSize, std::nullopt, std::nullopt, false,
                                      std::nullopt, std::nullopt, cancellation);
        } catch (const ActivityStoreError& error) {
            // A deletion between two pages voids the cursor: that is a history change.
            if (error.errorCase() == ActivityStoreError::Case::invalidCursor)
                checkedRevision(store, revision);
            throw;
        }
        events.append(page.events());
        cursor = page.nextCursor();
        if (afterPage)
            afterPage();
    } while (cursor);
    checkedRevision(store, revision);

    prepared.summaries = TimelineSummaryBuilder::summaries(events, day, minutes, now, calendar);

    prepared.hourlyEventCounts = TimelineSummaryBuilder::hourlyEventCounts(events, day, calendar, now);

    QHash<QString, const ActivityEvent*> byID;
    byID.reserve(events.size());
    for (const ActivityEvent& event : events)
        byID.insert(event.id, &event);

    const QString folder = QFileInfo(store.url().toLocalFile()).absolutePath();
    try {
        prepared.saved = AIResultStore(resultsFolder(store)).loadTimeline(revision, now);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        prepared.saved.clear();
    }
    const RedactionOptions masking = MaskingSettingsStore::inDirectory(folder).load();
    const AppLanguage language = L10n::language();
    const QString languageCode = language.rawValue();
    const QString zone = calendar.timeZoneID();

    for (const TimelineSummary& summary : std::as_const(prepared.summaries)) {
        if (summary.isInProgress)
            continue;
        cancellation.check();
        QList<const ActivityEvent*> found;
        for (const QString& id : summary.sourceEventIDs)
            if (const ActivityEvent* event = byID.value(id))
                found.append(event);
        const qsizetype n = found.size();
        QList<AIHistoryRecord> records;
        if (n > 0) {
            const qsizetype k = std::min<qsizetype>(n, maximumRecords);
            qint64 bytes = 0;
            for (qsizetype j = 0; j < k; ++j) {
                const qsizetype index = k == 1 ? 0 : j * (n - 1) / (k - 1);
                AIHistoryRecord record(*found.at(index), configuration.includeAppContent, std::nullopt, contentLimit,
                                       masking);
                const qint64 size = Json::compact(record.toJson()).size();
                if (bytes + size > maximumRecordBytes)
                    break;
                bytes += size;
                records.append(std::move(record));
            }
        }
        const bool partial = records.size() < n;
        prepared.inputs.insert(summary.id,
                               TimelineNarrativeInput(summary.startedAt, summary.endedAt, zone, records, n, partial,
                                                      language,
                                                      recentSummaries(prepared.saved, summary.startedAt, configuration,
                                                                      languageCode, revision)));
    }

    checkedRevision(store, revision);
    prepared.captureCoverage = store.captureCoverage(dayStart, dayEnd, now, std::nullopt);
    return prepared;
}

void TimelineSummaryLoader::save(const SavedTimelineNarrative& saved, ActivityStore& store, const Clock& clock,
                                 const CancellationToken& cancellation, const std::function<void()>& afterWrite)
{
    cancellation.check();
    const qint64 revision = checkedRevision(store, saved.historyRevision);
    if (!store.containsAll(saved.sourceEventIDs))
        throw AIError(AIError::Case::historyChanged);
    const AIResultStore results(resultsFolder(store));
    results.save(saved, cancellation);
    if (afterWrite)
        afterWrite();
    if (cancellation.isCancelled()) {
        results.removeTimeline(saved.summaryID, saved.generatedAt);
        throw CancellationError();
    }
    if (store.historyRevision() == revision)
        return;
    results.loadTimeline(store.historyRevision(), clock.now());
    throw AIError(AIError::Case::historyChanged);
}

} // namespace zorvik
