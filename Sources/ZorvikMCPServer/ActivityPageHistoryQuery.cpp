#include "ActivityPageHistoryQuery.h"

#include "AIError.h"
#include "Graphemes.h"
#include "HistoryOutput.h"
#include "Json.h"
#include "Prompts/PromptCatalog.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

ActivityPageHistoryQuery::ActivityPageHistoryQuery(const HistoryQueryRequest& request)
    : m_request(request), m_includeAppshots(request.includeAppshots.value_or(request.includeContent))
{
    if (!std::isfinite(request.from) || !std::isfinite(request.to))
        throw AIError(AIError::Case::invalidConfiguration);
    if (request.notBefore && !std::isfinite(*request.notBefore))
        throw AIError(AIError::Case::invalidConfiguration);
    if (!(request.from < request.to))
        throw AIError(AIError::Case::invalidConfiguration);
    if (request.maximumRange && !(request.to - request.from <= *request.maximumRange))
        throw AIError(AIError::Case::invalidConfiguration);
}

std::unique_ptr<AIHistoryQuerying> ActivityPageHistoryQuery::make(const HistoryQueryRequest& request)
{
    return std::make_unique<ActivityPageHistoryQuery>(request);
}

QString ActivityPageHistoryQuery::scopeDescription()
{
    return QStringLiteral("History from %1 to %2.")
        .arg(PromptCatalog::instantString(m_request.from), PromptCatalog::instantString(m_request.to));
}

void ActivityPageHistoryQuery::beginTool(const CancellationToken& cancellation)
{
    cancellation.check();
    if (m_request.store->historyRevision() != m_request.revision)
        throw AIError(AIError::Case::historyChanged);
    if (++m_calls > callLimit)
        throw AIError(AIError::Case::contextLimit);
    if (m_remainingBytes <= 0)
        throw AIError(AIError::Case::contextLimit);
}

void ActivityPageHistoryQuery::registerRecords(const QList<AIHistoryRecord>& records,
                                               const CancellationToken& cancellation)
{
    cancellation.check();
    if (m_request.store->historyRevision() != m_request.revision)
        throw AIError(AIError::Case::historyChanged);
    const qint64 size = HistoryOutput::encodedRecords(records).size();
    if (size > m_remainingBytes)
        throw AIError(AIError::Case::contextLimit);
    m_remainingBytes -= size;
    for (const AIHistoryRecord& record : records)
        m_seen.insert(record.id);
}

Instant ActivityPageHistoryQuery::parseDate(const QString& text)
{
    const std::optional<Instant> instant = Json::parseIso8601(text);
    if (!instant)
        throw AIError(AIError::Case::invalidConfiguration);
    return *instant;
}

AIHistoryPage ActivityPageHistoryQuery::page(const std::optional<QString>& query, const std::optional<QString>& start,
                                             const std::optional<QString>& end, const std::optional<QString>& app,
                                             const std::optional<QString>& cursor, qint64 limit,
                                             const CancellationToken& cancellation)
{
    beginTool(cancellation);
    const Instant from = start ? parseDate(*start) : m_request.from;
    const Instant to = end ? parseDate(*end) : m_request.to;
    if (from < m_request.from || to > m_request.to || !(from < to) || limit < 1 || limit > 40
        || (cursor && Graphemes::exceeds(*cursor, 4096)) || (app && Graphemes::exceeds(*app, 200)))
        throw AIError(AIError::Case::invalidConfiguration);
    const std::optional<QString> application = app && !app->isEmpty() ? app : std::nullopt;
    const ActivityPage activity = m_request.store->activityPage(from, to, cursor, limit, query, application,
                                                                m_request.includeContent, m_includeAppshots,
                                                                m_request.notBefore, cancellation);
    AIHistoryPage result;
    result.records.reserve(activity.events().size());
    for (const ActivityEvent& event : activity.events())
        result.records.append(
            AIHistoryRecord(event, m_request.includeContent, m_includeAppshots, contentLimit, m_request.masking));
    registerRecords(result.records, cancellation);
    result.nextCursor = activity.nextCursor();
    return result;
}

AIHistoryPage ActivityPageHistoryQuery::list(const std::optional<QString>& start, const std::optional<QString>& end,
                                             const std::optional<QString>& cursor, qint64 limit,
                                             const CancellationToken& cancellation)
{
    std::lock_guard guard(m_lock);
    return page(std::nullopt, start, end, std::nullopt, cursor, limit, cancellation);
}

AIHistoryPage ActivityPageHistoryQuery::search(const QString& query, const std::optional<QString>& start,
                                               const std::optional<QString>& end, const std::optional<QString>& app,
                                               const std::optional<QString>& cursor, qint64 limit,
                                               const CancellationToken& cancellation)
{
    std::lock_guard guard(m_lock);
    if (Graphemes::isBlank(query) || Graphemes::exceeds(query, 300))
        throw AIError(AIError::Case::invalidConfiguration);
    return page(query, start, end, app, cursor, limit, cancellation);
}

QList<AIHistoryRecord> ActivityPageHistoryQuery::get(const QStringList& ids, const CancellationToken& cancellation)
{
    std::lock_guard guard(m_lock);
    beginTool(cancellation);
    if (ids.isEmpty() || ids.size() > 12
        || std::any_of(ids.begin(), ids.end(), [](const QString& id) { return Graphemes::exceeds(id, 200); }))
        throw AIError(AIError::Case::invalidConfiguration);
    QStringList sorted = ids;
    sorted.sort();
    sorted.removeDuplicates();
    QList<AIHistoryRecord> records;
    for (const QString& id : sorted) {
        const std::optional<ActivityEvent> event = m_request.store->event(id);
        if (!event || event->occurredAt < m_request.from || !(event->occurredAt < m_request.to)
            || (m_request.notBefore && event->occurredAt < *m_request.notBefore))
            continue;
        records.append(
            AIHistoryRecord(*event, m_request.includeContent, m_includeAppshots, getContentLimit, m_request.masking));
    }
    registerRecords(records, cancellation);
    return records;
}

QSet<QString> ActivityPageHistoryQuery::seenEventIDs()
{
    std::lock_guard guard(m_lock);
    return m_seen;
}

} // namespace zorvik
