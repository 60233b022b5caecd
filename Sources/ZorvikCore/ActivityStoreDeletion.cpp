// Deleting events, pruning, the history revision and removing deleted text from the files.
#include "ActivityStore.h"

#include <sqlite3.h>

#include <cmath>

namespace zorvik {

namespace {

const char* const kCleanPagesOperation = "clean deleted pages";
const char* const kTruncateWALOperation = "truncate deleted WAL data";

} // namespace

ActivityStore::ActivityStore(const QUrl& url, AccessMode accessMode, std::shared_ptr<Clock> clock)
    : ActivityStore(url, accessMode, std::move(clock), CancellationToken::none())
{
}

bool ActivityStore::isDeletionCleanupFailure(const ActivityStoreError& error)
{
    return error.errorCase() == ActivityStoreError::Case::database
        && (error.operation() == QLatin1String(kCleanPagesOperation)
            || error.operation() == QLatin1String(kTruncateWALOperation));
}

void ActivityStore::performDeletion(sqlite3* database, bool cleanIfEmpty, const std::function<void()>& action,
                                    const std::function<void()>& afterCommit,
                                    const std::function<void()>& beforeCommit)
{
    execute("BEGIN IMMEDIATE", database, "begin deletion");
    qint64 removed = 0;
    try {
        action();
        // The action's last statement is always the delete of events; rows the
        // search trigger removes are not counted here.
        removed = sqlite3_changes64(database);
        if (beforeCommit)
            beforeCommit();
        if (removed > 0) {
            execute("UPDATE activity_metadata SET value = value + 1 WHERE key = 'history_revision'", database,
                    "advance history revision");
            if (sqlite3_changes64(database) != 1)
                throw ActivityStoreError::invalidPayload();
        }
        execute("COMMIT", database, "commit deletion");
    } catch (...) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (afterCommit)
        afterCommit();
    if (removed > 0 || cleanIfEmpty)
        cleanDeletedPages(database);
}

void ActivityStore::cleanDeletedPages(sqlite3* database)
{
    mergeTrigramIndex(database);
    execute("VACUUM", database, kCleanPagesOperation);
    // Truncate mode writes every frame back and cuts the WAL to zero bytes. It
    // waits (busy timeout) for readers of older snapshots and gives up with
    // SQLITE_BUSY when one stays; then deleted text may still lie in the WAL,
    // which must not pass for success.
    int logFrames = -1;
    int checkpointedFrames = -1;
    const int result = sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                                 &checkpointedFrames);
    if (result != SQLITE_OK)
        throw databaseError(kTruncateWALOperation, result);
    if (logFrames != 0 || checkpointedFrames != 0)
        throw databaseError(kTruncateWALOperation, SQLITE_BUSY);
}

void ActivityStore::deleteEvent(const QString& id)
{
    requireWritable();
    try {
        withDatabase([&](sqlite3* database) {
            performDeletion(database, false, [&] {
                SqliteStatement statement =
                    prepare("DELETE FROM activity_events WHERE id = ?", database, "prepare delete");
                bind(id, 1, statement, database);
                const int step = statement.step();
                if (step != SQLITE_DONE)
                    throw databaseError("delete", step);
            });
        });
    } catch (...) {
        removeImageIfRecordIsGone(id);
        throw;
    }
    removeImageIfRecordIsGone(id);
}

void ActivityStore::deleteAll()
{
    requireWritable();
    const auto sweep = [this] {
        try {
            removeOrphanedAppshotImages();
        } catch (const ActivityStoreError&) {
        }
    };
    try {
        withDatabase([&](sqlite3* database) {
            performDeletion(
                database, true,
                [&] {
                    execute("DELETE FROM capture_spans", database, "delete capture spans");
                    // Emptied at once rather than row by row through the triggers.
                    suspendTrigramIndex(database);
                    execute("DELETE FROM activity_events", database, "delete all records");
                },
                // Only a committed deletion removed the open span's row; after a
                // rollback the span goes on being extended and ended.
                [&] { m_openCaptureSpan.reset(); },
                // Nothing is left to index: the empty index is complete.
                [&] { resumeTrigramIndex(database); });
        });
    } catch (...) {
        sweep();
        throw;
    }
    sweep();
}

void ActivityStore::prune(Instant before)
{
    requireWritable();
    if (!std::isfinite(before))
        throw ActivityStoreError::invalidDate();
    const auto sweep = [this] {
        try {
            removeOrphanedAppshotImages();
        } catch (const ActivityStoreError&) {
        }
    };
    try {
        withDatabase([&](sqlite3* database) {
            performDeletion(database, false, [&] {
                SqliteStatement spans = prepare("DELETE FROM capture_spans WHERE ended_at < ?", database,
                                                "prepare capture span cleanup");
                bindDouble(before, 1, spans, database, "bind span date");
                const int spanStep = spans.step();
                if (spanStep != SQLITE_DONE)
                    throw databaseError("prune capture spans", spanStep);

                SqliteStatement events = prepare("DELETE FROM activity_events WHERE occurred_at < ?", database,
                                                 "prepare retention cleanup");
                bindDouble(before, 1, events, database, "bind retention date");
                const int step = events.step();
                if (step != SQLITE_DONE)
                    throw databaseError("prune", step);
            });
        });
    } catch (...) {
        sweep();
        throw;
    }
    sweep();
}

} // namespace zorvik
