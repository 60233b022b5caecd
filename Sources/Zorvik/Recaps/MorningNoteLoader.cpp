#include "Recaps/MorningNoteLoader.h"

#include "Recaps/TimelineSummaryLoader.h"

#include "AIError.h"
#include "AIHistoryRecord.h"
#include "AIResultStore.h"
#include "ActivityStoreError.h"
#include "Json.h"
#include "L10n.h"
#include "Redaction/MaskingSettingsStore.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace zorvik {

PreparedMorningNote MorningNoteLoader::prepare(ActivityStore& store, Instant day, const AIConfiguration& configuration,
                                               Instant now, const DayCalendar& calendar,
                                               const CancellationToken& cancellation)
{
    const Instant start = calendar.startOfDay(day);
    const Instant end = calendar.startOfNextDay(day);
    if (!std::isfinite(start) || !std::isfinite(end) || end <= start)
        throw ActivityStoreError::invalidDate();
    const qint64 revision = store.historyRevision();

    std::array<std::optional<ActivityEvent>, buckets> sampled;
    QList<ActivityEvent> moments;
    qint64 total = 0;
    std::optional<QString> cursor;
    do {
        cancellation.check();
        ActivityPage page;
        try {
            page = store.activityPage(start, end, cursor, pageSize, std::nullopt, std::nullopt, true, std::nullopt,
                                      std::nullopt, cancellation);
        } catch (const ActivityStoreError& error) {
            if (error.errorCase() == ActivityStoreError::Case::invalidCursor && store.historyRevision() != revision)
                throw AIError(AIError::Case::historyChanged);
            throw;
        }
        total += page.events().size();
        for (const ActivityEvent& event : page.events()) {
            const qint64 bucket =
                std::clamp<qint64>(qint64((event.occurredAt - start) / (end - start) * double(buckets)), 0, buckets - 1);
            sampled[size_t(bucket)] = event;
            if (event.kind == ActivityKind::moment && moments.size() < maximumMoments)
                moments.append(event);
        }
        cursor = page.nextCursor();
    } while (cursor);
    cancellation.check();
    if (store.historyRevision() != revision)
        throw AIError(AIError::Case::historyChanged);

    QList<ActivityEvent> candidates = moments;
    QList<ActivityEvent> spread;
    for (const std::optional<ActivityEvent>& event : sampled)
        if (event)
            spread.append(*event);
    std::stable_sort(spread.begin(), spread.end(),
                     [](const ActivityEvent& a, const ActivityEvent& b) { return a.occurredAt < b.occurredAt; });
    candidates.append(spread);

    const RedactionOptions masking = store.maskingSettings().load();
    QSet<QString> seen;
    qint64 bytes = 0;
    QList<AIHistoryRecord> records;
    for (const ActivityEvent& event : std::as_const(candidates)) {
        if (seen.contains(event.id))
            continue;
        seen.insert(event.id);
        AIHistoryRecord record(event, configuration.includeAppContent, std::nullopt, contentLimit, masking);
        const qint64 size = Json::compact(record.toJson()).size();
        if (bytes + size > maximumRecordBytes)
            continue;
        bytes += size;
        records.append(std::move(record));
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const AIHistoryRecord& a, const AIHistoryRecord& b) { return a.timestamp < b.timestamp; });

    PreparedMorningNote prepared;
    prepared.saved = AIResultStore(TimelineSummaryLoader::resultsFolder(store)).loadMorningNotes(revision, now);
    cancellation.check();
    if (store.historyRevision() != revision)
        throw AIError(AIError::Case::historyChanged);
    prepared.revision = revision;
    prepared.input.date = start;
    prepared.input.timeZoneIdentifier = calendar.timeZoneID();
    prepared.input.totalEventCount = total;
    prepared.input.isPartial = records.size() < total;
    prepared.input.records = std::move(records);
    prepared.input.outputLanguage = L10n::language();
    prepared.input.style = MorningNoteStyle::gentle;
    return prepared;
}

bool MorningNoteLoader::unchanged(ActivityStore& store, qint64 revision, const QStringList& ids)
{
    return store.historyRevision() == revision && store.containsAll(ids);
}

void MorningNoteLoader::save(const SavedMorningNote& note, ActivityStore& store, const CancellationToken& cancellation)
{
    cancellation.check();
    if (!unchanged(store, note.historyRevision, note.sourceEventIDs))
        throw AIError(AIError::Case::historyChanged);
    const AIResultStore results(TimelineSummaryLoader::resultsFolder(store));
    results.save(note, cancellation);
    bool kept = false;
    try {
        cancellation.check();
        kept = unchanged(store, note.historyRevision, note.sourceEventIDs);
    } catch (...) {
        try {
            results.removeMorningNote(note.day, note.generatedAt);
        } catch (...) {
        }
        throw;
    }
    if (kept)
        return;
    try {
        results.removeMorningNote(note.day, note.generatedAt);
    } catch (...) {
    }
    throw AIError(AIError::Case::historyChanged);
}

} // namespace zorvik
