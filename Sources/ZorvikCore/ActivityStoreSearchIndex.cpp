// The keyword search table: readiness and the backfill run at opening.
#include "ActivityStore.h"

#include "JsonDecodeError.h"

#include <sqlite3.h>

namespace zorvik {

bool ActivityStore::searchIndexIsReady()
{
    return withDatabase([](sqlite3* database) { return searchIndexIsReady(database); });
}

bool ActivityStore::searchIndexIsReady(sqlite3* database)
{
    SqliteStatement statement =
        prepare("SELECT count(*) FROM activity_metadata WHERE key = 'search_index' AND value = 1", database,
                "prepare count");
    const int step = statement.step();
    if (step != SQLITE_ROW)
        throw databaseError("count", step);
    return statement.columnInt64(0) == 1;
}

void ActivityStore::indexMissingSearchText(sqlite3* database, const CancellationToken& cancellation)
{
    {
        // Two counts and one metadata read confirm a complete index.
        SqliteStatement count =
            prepare("SELECT (SELECT count(*) FROM activity_events) - (SELECT count(*) FROM activity_search)",
                    database, "prepare count");
        const int step = count.step();
        if (step != SQLITE_ROW)
            throw databaseError("count", step);
        if (count.columnInt64(0) == 0 && searchIndexIsReady(database))
            return;
    }

    // From here until the end the index reads as not ready.
    execute("DELETE FROM activity_metadata WHERE key = 'search_index';"
            "DELETE FROM activity_search WHERE event_id NOT IN (SELECT id FROM activity_events);",
            database, "begin search indexing");

    // Each batch commits on its own: a cancelled opening keeps them, and the
    // next opening goes on with the events that still lack their row.
    qint64 position = 0;
    for (;;) {
        cancellation.check();
        const QList<UnindexedRecord> batch = unindexedRecords(position, database);
        if (batch.isEmpty())
            break;
        position = batch.last().rowID;
        // Each batch is its own transaction, so readers in other processes
        // interleave between batches.
        inTransaction(database, [&] {
            SqliteStatement insert =
                prepare("INSERT OR REPLACE INTO activity_search (event_id, occurred_at, kind, app_id, metadata, "
                        "captured) VALUES (?, ?, ?, ?, ?, ?)",
                        database, "prepare search text");
            for (const UnindexedRecord& record : batch) {
                const int reset = insert.reset();
                if (reset != SQLITE_OK)
                    throw databaseError("reset search text", reset);
                bind(insert,
                     { Parameter::text(record.id), Parameter::real(record.occurredAt), Parameter::text(record.kind),
                       Parameter::text(record.applicationID), Parameter::text(record.text.metadata()),
                       Parameter::text(record.text.captured()) },
                     database);
                const int step = insert.step();
                if (step != SQLITE_DONE)
                    throw databaseError("store search text", step);
            }
        });
    }

    execute("INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_index', 1)", database,
            "finish search indexing");
}

QList<ActivityStore::UnindexedRecord> ActivityStore::unindexedRecords(qint64 after, sqlite3* database)
{
    SqliteStatement statement =
        prepare("SELECT e.rowid, e.id, e.occurred_at, e.kind, e.app_id, e.payload FROM activity_events AS e\n"
                "WHERE e.rowid > ? AND NOT EXISTS (SELECT 1 FROM activity_search AS s WHERE s.event_id = e.id)\n"
                "ORDER BY e.rowid LIMIT 500",
                database, "prepare search indexing");
    bindInt64(after, 1, statement, database, "bind indexing position");

    QList<UnindexedRecord> records;
    for (;;) {
        const int step = statement.step();
        if (step == SQLITE_DONE)
            return records;
        if (step != SQLITE_ROW)
            throw databaseError("read records to index", step);
        if (statement.columnType(1) == SQLITE_NULL || statement.columnType(3) == SQLITE_NULL
            || statement.columnType(4) == SQLITE_NULL)
            throw databaseError("read records to index", SQLITE_ROW);
        UnindexedRecord record;
        record.rowID = statement.columnInt64(0);
        record.id = statement.columnText(1);
        record.occurredAt = statement.columnDouble(2);
        record.kind = statement.columnText(3);
        record.applicationID = statement.columnText(4);
        // An event whose payload cannot be read gets a row no keyword matches.
        const QByteArray payload = statement.columnBytes(5);
        if (!payload.isEmpty()) {
            try {
                record.text = SearchText(ActivityEvent::decode(payload));
            } catch (const JsonDecodeError&) {
            }
        }
        records.append(std::move(record));
    }
}

} // namespace zorvik
