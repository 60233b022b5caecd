// Keyset pages of history, their cursors, and keyword restriction.
#include "ActivityStore.h"

#include "ActivityPageCursor.h"
#include "Graphemes.h"
#include "SearchQuery.h"

#include <sqlite3.h>

#include <cmath>

namespace zorvik {

namespace {

/// Interrupts the running statement once the token is cancelled; installed
/// only while one page statement runs, and removed on every path.
class ProgressHandler {
public:
    ProgressHandler(sqlite3* database, const CancellationToken& token)
        : m_database(database)
    {
        sqlite3_progress_handler(database, 1000, &ProgressHandler::poll,
                                 const_cast<CancellationToken*>(&token));
    }
    ~ProgressHandler() { sqlite3_progress_handler(m_database, 0, nullptr, nullptr); }
    ProgressHandler(const ProgressHandler&) = delete;
    ProgressHandler& operator=(const ProgressHandler&) = delete;

private:
    static int poll(void* token) { return static_cast<const CancellationToken*>(token)->isCancelled() ? 1 : 0; }

    sqlite3* m_database;
};

} // namespace

ActivityPage ActivityStore::activityPage(Instant from, Instant to, const std::optional<QString>& cursor,
                                         qint64 limit, const std::optional<QString>& query,
                                         const std::optional<QString>& applicationID, bool includeContentInSearch,
                                         std::optional<bool> includeAppshotsInSearch,
                                         std::optional<Instant> notBefore, const CancellationToken& cancellation)
{
    const double start = from;
    const double end = to;
    const double earliest = notBefore.value_or(from);
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(earliest) || start >= end)
        throw ActivityStoreError::invalidDate();

    std::optional<QString> trimmedQuery;
    if (query) {
        QString trimmed = Graphemes::trimmed(*query);
        if (!trimmed.isEmpty())
            trimmedQuery = std::move(trimmed);
    }
    const std::optional<SearchQuery> search = trimmedQuery ? SearchQuery::parse(*trimmedQuery) : std::nullopt;

    std::optional<ActivityPageCursor> position;
    if (cursor)
        position = ActivityPageCursor::decode(*cursor);

    const bool includeAppshots = includeAppshotsInSearch.value_or(includeContentInSearch);
    const qint64 pageLimit = clampedLimit(limit);
    const double lower = std::max(start, earliest);

    return withDatabase([&](sqlite3* database) -> ActivityPage {
        const qint64 revision = readHistoryRevision(database);
        if (position) {
            const ActivityPageCursor& c = *position;
            const bool valid = c.version == ActivityPageCursor::currentVersion && c.from == start && c.to == end
                && std::isfinite(c.timestamp) && start <= c.timestamp && c.timestamp < end
                && c.query == trimmedQuery && c.applicationID == applicationID
                && c.includeContentInSearch == includeContentInSearch
                && c.effectiveIncludeAppshots() == includeAppshots && c.revision == revision;
            if (!valid)
                throw ActivityStoreError::invalidCursor();
        }
        if (end <= lower)
            return ActivityPage();
        if (trimmedQuery && !search)
            return ActivityPage();

        const bool indexed = search && searchIndexIsReady(database);
        const ProgressHandler handler(database, cancellation);

        // The trigram index narrows a search to its candidate rows when a
        // term is long enough for it and few rows hold all its trigrams. With
        // more candidates the matches are dense, and walking the page order
        // fills a page sooner. A cancelled count leaves the walk, whose
        // cancellation check follows.
        QString candidates;
        if (indexed && trigramIndexIsReady(database)) {
            const QString expression = trigramExpression(search->terms());
            if (!expression.isEmpty()) {
                const std::optional<qint64> count =
                    trigramCandidates(expression, maximumTrigramCandidates, database);
                if (count && *count <= maximumTrigramCandidates)
                    candidates = expression;
            }
        }
        // Column names differ between the plain statement and the one over the search table.
        const QString time = indexed ? QStringLiteral("s.occurred_at") : QStringLiteral("occurred_at");
        const QString id = indexed ? QStringLiteral("s.event_id") : QStringLiteral("id");

        QStringList conditions;
        QList<Parameter> parameters;
        conditions << time + QStringLiteral(" >= ?");
        parameters << Parameter::real(lower);
        if (position) {
            // The cursor lies before `to` (checked above), so its time bounds
            // the page from above; as the range's only upper bound it makes
            // the ordered walk start at the cursor instead of the newest row.
            conditions << time + QStringLiteral(" <= ?");
            parameters << Parameter::real(position->timestamp);
        } else {
            conditions << time + QStringLiteral(" < ?");
            parameters << Parameter::real(end);
        }
        if (applicationID) {
            conditions << (indexed ? QStringLiteral("s.app_id = ?") : QStringLiteral("app_id = ?"));
            parameters << Parameter::text(*applicationID);
        }
        if (position) {
            conditions << QStringLiteral("(%1 < ? OR (%1 = ? AND %2 < ?))").arg(time, id);
            parameters << Parameter::real(position->timestamp) << Parameter::real(position->timestamp)
                       << Parameter::text(position->eventID);
        }

        QString sql;
        if (indexed) {
            QString captured;
            if (includeContentInSearch && includeAppshots)
                captured = QStringLiteral("instr(s.captured, ?) > 0");
            else if (includeContentInSearch)
                captured = QStringLiteral("(s.kind <> 'appshot' AND instr(s.captured, ?) > 0)");
            else if (includeAppshots)
                captured = QStringLiteral("(s.kind = 'appshot' AND instr(s.captured, ?) > 0)");
            for (const QString& term : search->terms()) {
                if (captured.isEmpty()) {
                    conditions << QStringLiteral("instr(s.metadata, ?) > 0");
                    parameters << Parameter::text(term);
                } else {
                    conditions << QStringLiteral("(instr(s.metadata, ?) > 0 OR ") + captured + QLatin1Char(')');
                    parameters << Parameter::text(term) << Parameter::text(term);
                }
            }
            parameters << Parameter::integer(pageLimit + 1);
            if (candidates.isEmpty()) {
                sql = QStringLiteral("SELECT s.occurred_at, s.event_id, e.payload\n"
                                     "FROM activity_search AS s CROSS JOIN activity_events AS e\n"
                                     "WHERE e.id = s.event_id AND ")
                    + conditions.join(QStringLiteral(" AND "))
                    + QStringLiteral("\nORDER BY s.occurred_at DESC, s.event_id DESC LIMIT ?");
            } else {
                // The same conditions over the index's candidates only; the
                // payloads are read for the page's rows alone.
                parameters.prepend(Parameter::text(candidates));
                sql = QStringLiteral("SELECT p.occurred_at, p.event_id, e.payload FROM (\n"
                                     "SELECT s.occurred_at, s.event_id, e.rowid AS event_row\n"
                                     "FROM (SELECT rowid AS docid FROM activity_search_trigrams "
                                     "WHERE activity_search_trigrams MATCH ?) AS c\n"
                                     "CROSS JOIN activity_search AS s CROSS JOIN activity_events AS e\n"
                                     "WHERE s.docid = c.docid AND e.id = s.event_id AND ")
                    + conditions.join(QStringLiteral(" AND "))
                    + QStringLiteral("\nORDER BY s.occurred_at DESC, s.event_id DESC LIMIT ?\n"
                                     ") AS p CROSS JOIN activity_events AS e ON e.rowid = p.event_row\n"
                                     "ORDER BY p.occurred_at DESC, p.event_id DESC");
            }
        } else {
            sql = QStringLiteral("SELECT occurred_at, id, payload FROM activity_events\nWHERE ")
                + conditions.join(QStringLiteral(" AND "))
                + QStringLiteral("\nORDER BY occurred_at DESC, id DESC");
        }

        SqliteStatement statement = prepare(sql.toUtf8().constData(), database, "prepare history page");
        bind(statement, parameters, database);
        cancellation.check();

        // Without the index, each decoded event is matched in memory.
        const bool filterInMemory = search && !indexed;
        QList<ActivityEvent> events;
        double lastTime = 0;
        QString lastID;
        for (;;) {
            const int step = statement.step();
            if (step == SQLITE_DONE)
                return ActivityPage(std::move(events), std::nullopt);
            if (step != SQLITE_ROW) {
                // An interrupted statement of a cancelled read ends as cancellation.
                cancellation.check();
                throw databaseError("query history page", step);
            }
            ActivityEvent event = decodeEvent(statement, 2);
            if (filterInMemory) {
                const bool captured =
                    event.kind == ActivityKind::appshot ? includeAppshots : includeContentInSearch;
                if (!search->matches(SearchText(event), captured)) {
                    cancellation.check();
                    continue;
                }
            }
            if (events.size() >= pageLimit) {
                ActivityPageCursor next;
                next.from = start;
                next.to = end;
                next.timestamp = lastTime;
                next.eventID = lastID;
                next.query = trimmedQuery;
                next.applicationID = applicationID;
                next.includeContentInSearch = includeContentInSearch;
                next.includeAppshotsInSearch = includeAppshots;
                next.revision = revision;
                return ActivityPage(std::move(events), next.encoded());
            }
            if (statement.columnType(1) == SQLITE_NULL)
                throw ActivityStoreError::invalidPayload();
            lastTime = statement.columnDouble(0);
            lastID = statement.columnText(1);
            events.append(std::move(event));
            cancellation.check();
        }
    });
}

} // namespace zorvik
