#include "ReviewPreparation.h"

#include "AIError.h"
#include "ActivityStore.h"
#include "DayCalendar.h"
#include "Json.h"
#include "L10n.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace zorvik {

QList<qsizetype> ReviewPreparation::spreadIndexes(qsizetype count)
{
    QList<qsizetype> indexes;
    const qsizetype n = std::min(count, spreadLimit);
    indexes.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        indexes.append(i * (count - 1) / std::max<qsizetype>(n - 1, 1));
    return indexes;
}

PreparedReview ReviewPreparation::prepare(ActivityStore& store, Instant day, const DayCalendar& calendar,
                                          bool includeContent, qint64 maximumBytes,
                                          const RedactionOptions& masking, const CancellationToken& cancellation)
{
    if (!std::isfinite(day))
        throw AIError(AIError::Case::invalidConfiguration);
    const Instant start = calendar.startOfDay(day);
    const Instant end = calendar.startOfNextDay(day);
    if (!std::isfinite(start) || !std::isfinite(end) || !(start < end) || maximumBytes < minimumBytes)
        throw AIError(AIError::Case::invalidConfiguration);

    const qint64 revision = store.historyRevision();
    QList<AIHistoryRecord> all;
    std::optional<QString> cursor;
    do {
        cancellation.check();
        const ActivityPage page = store.activityPage(start, end, cursor, pageSize, std::nullopt, std::nullopt, true,
                                                     std::nullopt, std::nullopt, cancellation);
        for (const ActivityEvent& event : page.events())
            all.append(AIHistoryRecord(event, includeContent, std::nullopt, contentLimit, std::nullopt));
        if (all.size() > maximumEvents)
            throw AIError(AIError::Case::contextLimit);
        cursor = page.nextCursor();
    } while (cursor);

    if (all.isEmpty())
        throw AIError(AIError::Case::noHistory);
    if (store.historyRevision() != revision)
        throw AIError(AIError::Case::historyChanged);
    std::reverse(all.begin(), all.end());

    // Candidates by priority: the latest moments, the spread, then the whole day.
    QList<qsizetype> candidates;
    QList<qsizetype> moments;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all.at(i).kind == QLatin1String("moment"))
            moments.append(i);
    candidates.append(moments.mid(std::max<qsizetype>(0, moments.size() - momentLimit)));
    candidates.append(spreadIndexes(all.size()));
    candidates.reserve(candidates.size() + all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        candidates.append(i);

    QList<qsizetype> chosen;
    QSet<QString> chosenIDs;
    // A record comes up as a candidate up to three times; it is encoded once.
    QList<qint64> costs(all.size(), -1);
    qint64 budget = maximumBytes;
    for (const qsizetype index : candidates) {
        if (chosen.size() >= recordLimit)
            break;
        const AIHistoryRecord& record = all.at(index);
        if (chosenIDs.contains(record.id))
            continue;
        qint64& cost = costs[index];
        if (cost < 0)
            cost = qint64(Json::compact(record.toJson()).size()) + 2;
        if (cost > budget)
            continue;
        chosen.append(index);
        chosenIDs.insert(record.id);
        budget -= cost;
    }
    if (chosen.isEmpty())
        throw AIError(AIError::Case::contextLimit);
    std::stable_sort(chosen.begin(), chosen.end(), [&all](qsizetype a, qsizetype b) {
        return all.at(a).timestamp < all.at(b).timestamp;
    });

    QList<AIHistoryRecord> records;
    QStringList ids;
    bool contentCut = false;
    for (const qsizetype index : chosen) {
        const std::optional<ActivityEvent> event = store.event(all.at(index).id);
        if (!event)
            continue;
        AIHistoryRecord record(*event, includeContent, std::nullopt, contentLimit, masking);
        contentCut = contentCut || all.at(index).contentTruncated || record.contentTruncated;
        ids.append(record.id);
        records.append(std::move(record));
    }
    if (records.isEmpty() || store.historyRevision() != revision)
        throw AIError(AIError::Case::historyChanged);

    const bool isPartial = chosen.size() < all.size() || contentCut;
    return PreparedReview { ReviewInput(start, calendar.timeZoneID(), records, qint64(all.size()), isPartial,
                                        L10n::language()),
                            revision, ids };
}

} // namespace zorvik
