// Reading single events, day lists and the history revision.
#include "ActivityStore.h"

#include <QSet>

#include <sqlite3.h>

#include <cmath>

namespace zorvik {

namespace {

bool isValidDate(Instant instant) { return std::isfinite(instant); }

struct DayInterval {
    Instant start;
    Instant end;
};

DayInterval dayInterval(Instant on, const DayCalendar& calendar)
{
    if (!isValidDate(on))
        throw ActivityStoreError::invalidDate();
    const Instant start = calendar.startOfDay(on);
    const Instant end = calendar.startOfNextDay(on);
    if (!isValidDate(start) || !isValidDate(end) || !(start < end))
        throw ActivityStoreError::invalidDate();
    return { start, end };
}

} // namespace

std::optional<ActivityEvent> ActivityStore::lookUpEvent(const QString& id, sqlite3* database)
{
    SqliteStatement statement =
        prepare("SELECT payload FROM activity_events WHERE id = ?", database, "prepare event lookup");
    bind(id, 1, statement, database);
    const int step = statement.step();
    if (step == SQLITE_ROW)
        return decodeEvent(statement, 0);
    if (step == SQLITE_DONE)
        return std::nullopt;
    throw databaseError("read event", step);
}

std::optional<ActivityEvent> ActivityStore::event(const QString& id)
{
    return withDatabase([&](sqlite3* database) { return lookUpEvent(id, database); });
}

std::optional<ActivityEvent> ActivityStore::latestEvent(ActivityKind kind, Instant before)
{
    if (!isValidDate(before))
        throw ActivityStoreError::invalidDate();
    return withDatabase([&](sqlite3* database) -> std::optional<ActivityEvent> {
        SqliteStatement statement = prepare("SELECT payload FROM activity_events WHERE kind = ? AND occurred_at < ? "
                                            "ORDER BY occurred_at DESC, id DESC LIMIT 1",
                                            database, "prepare latest event");
        bind(kind.rawValue(), 1, statement, database);
        bindDouble(before, 2, statement, database, "bind latest bound");
        const int step = statement.step();
        if (step == SQLITE_ROW)
            return decodeEvent(statement, 0);
        if (step == SQLITE_DONE)
            return std::nullopt;
        throw databaseError("latest event", step);
    });
}

QList<ActivityEvent> ActivityStore::readDayEvents(sqlite3* database, Instant start, Instant end, qint64 limit,
                                                  std::optional<ActivityKind> kind)
{
    const char* sql = kind ? "SELECT payload FROM activity_events WHERE occurred_at >= ? AND occurred_at < ? "
                             "AND kind = ? ORDER BY occurred_at DESC, rowid DESC LIMIT ?"
                           : "SELECT payload FROM activity_events WHERE occurred_at >= ? AND occurred_at < ? "
                             "ORDER BY occurred_at DESC, rowid DESC LIMIT ?";
    SqliteStatement statement = prepare(sql, database, "prepare query");
    int index = 1;
    bindDouble(start, index++, statement, database, "bind day start");
    bindDouble(end, index++, statement, database, "bind day end");
    if (kind)
        bind(kind->rawValue(), index++, statement, database);
    const int bound = sqlite3_bind_int(statement.get(), index, int(clampedLimit(limit)));
    if (bound != SQLITE_OK)
        throw databaseError("bind limit", bound);

    QList<ActivityEvent> events;
    for (;;) {
        const int step = statement.step();
        if (step == SQLITE_DONE)
            return events;
        if (step != SQLITE_ROW)
            throw databaseError("query", step);
        events.append(decodeEvent(statement, 0));
    }
}

QList<ActivityEvent> ActivityStore::events(Instant on, const DayCalendar& calendar, qint64 limit,
                                           std::optional<ActivityKind> kind)
{
    const DayInterval day = dayInterval(on, calendar);
    return withDatabase(
        [&](sqlite3* database) { return readDayEvents(database, day.start, day.end, limit, kind); });
}

DayHistorySnapshot ActivityStore::dayHistory(Instant on, const DayCalendar& calendar, qint64 limit)
{
    const DayInterval day = dayInterval(on, calendar);
    return withDatabase([&](sqlite3* database) {
        execute("BEGIN DEFERRED", database, "begin day snapshot");
        try {
            DayHistorySnapshot snapshot;
            snapshot.day = day.start;
            snapshot.events = readDayEvents(database, day.start, day.end, limit, std::nullopt);
            snapshot.moments = readDayEvents(database, day.start, day.end, limit, ActivityKind::moment);
            snapshot.appshots = readDayEvents(database, day.start, day.end, limit, ActivityKind::appshot);
            execute("COMMIT", database, "commit day snapshot");
            return snapshot;
        } catch (...) {
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
}

QHash<QString, ActivityEvent> ActivityStore::latestContentEvents(qint64 limit)
{
    return withDatabase([&](sqlite3* database) {
        SqliteStatement statement = prepare(
            "SELECT payload FROM ("
            "SELECT payload, occurred_at, rowid AS row_order, "
            "ROW_NUMBER() OVER (PARTITION BY app_id ORDER BY occurred_at DESC, rowid DESC) AS app_rank "
            "FROM activity_events WHERE kind = 'content_changed'"
            ") WHERE app_rank = 1 ORDER BY occurred_at DESC, row_order DESC LIMIT ?",
            database, "prepare latest content query");
        const int bound = sqlite3_bind_int(statement.get(), 1, int(clampedLimit(limit)));
        if (bound != SQLITE_OK)
            throw databaseError("bind app limit", bound);
        QHash<QString, ActivityEvent> latest;
        for (;;) {
            const int step = statement.step();
            if (step == SQLITE_DONE)
                return latest;
            if (step != SQLITE_ROW)
                throw databaseError("query latest content", step);
            ActivityEvent event = decodeEvent(statement, 0);
            const QString application = event.context.applicationID;
            latest.insert(application, std::move(event));
        }
    });
}

bool ActivityStore::containsAll(const QList<QString>& eventIDs)
{
    return withDatabase([&](sqlite3* database) {
        SqliteStatement statement =
            prepare("SELECT 1 FROM activity_events WHERE id = ?", database, "prepare source lookup");
        QSet<QString> seen;
        for (const QString& id : eventIDs) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const int reset = statement.reset();
            if (reset != SQLITE_OK)
                throw databaseError("reset source lookup", reset);
            bind(id, 1, statement, database);
            const int step = statement.step();
            if (step == SQLITE_DONE)
                return false;
            if (step != SQLITE_ROW)
                throw databaseError("check source", step);
        }
        return true;
    });
}

qint64 ActivityStore::historyRevision()
{
    return withDatabase([](sqlite3* database) { return readHistoryRevision(database); });
}

} // namespace zorvik
