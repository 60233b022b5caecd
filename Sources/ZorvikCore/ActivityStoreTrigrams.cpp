// The trigram index of the search table: a candidate filter for keyword pages.
//
// `activity_search_trigrams` is an FTS5 table (trigram tokenizer, case
// sensitive since both sides are folded already, detail=none so that only
// document ids are stored) whose content is `activity_search`: it indexes the
// folded `metadata` and `captured` texts under the search row's docid. It only
// ever narrows the rows a keyword page examines; every candidate still goes
// through the exact instr conditions of the page statement, so the pages are
// the same with or without it. Readers that do not know the table ignore it.
//
// State, in activity_metadata:
//  - `search_trigrams` = 1: every search row is indexed;
//  - `search_trigrams_through` = P: the index is being built and holds exactly
//    the search rows whose docid is at most P.
// The triggers on activity_search act only on rows that the index covers
// (either key says so), so the index stays exact while it is built in
// batches, and a build cut short resumes after P at the next opening.
#include "ActivityStore.h"

#include <QSet>

#include <sqlite3.h>

namespace zorvik {

namespace {

/// Search rows added to the index per transaction.
constexpr int trigramBatchSize = 5000;

/// Most trigrams one query asks the index for; a subset of a term's
/// trigrams still only narrows what the exact check examines.
constexpr qsizetype maximumQueryTrigrams = 64;

const char* const trigramSchema = R"SQL(
CREATE VIRTUAL TABLE activity_search_trigrams USING fts5(
    metadata, captured,
    content = 'activity_search', content_rowid = 'docid',
    tokenize = 'trigram case_sensitive 1', detail = none, columnsize = 0
);
)SQL";

// Whether the index covers a search row of this docid.
#define COVERS(docid)                                                                                      \
    "EXISTS (SELECT 1 FROM activity_metadata WHERE (key = 'search_trigrams' AND value = 1) "              \
    "OR (key = 'search_trigrams_through' AND value >= " docid "))"

const char* const trigramTriggers =
    "CREATE TRIGGER IF NOT EXISTS activity_search_trigrams_insert AFTER INSERT ON activity_search "
    "WHEN " COVERS("new.docid") " BEGIN "
    "INSERT INTO activity_search_trigrams (rowid, metadata, captured) "
    "VALUES (new.docid, new.metadata, new.captured); END;"
    "CREATE TRIGGER IF NOT EXISTS activity_search_trigrams_delete AFTER DELETE ON activity_search "
    "WHEN " COVERS("old.docid") " BEGIN "
    "INSERT INTO activity_search_trigrams (activity_search_trigrams, rowid, metadata, captured) "
    "VALUES ('delete', old.docid, old.metadata, old.captured); END;"
    "CREATE TRIGGER IF NOT EXISTS activity_search_trigrams_update AFTER UPDATE OF docid, metadata, captured "
    "ON activity_search BEGIN "
    "INSERT INTO activity_search_trigrams (activity_search_trigrams, rowid, metadata, captured) "
    "SELECT 'delete', old.docid, old.metadata, old.captured WHERE " COVERS("old.docid") ";"
    "INSERT INTO activity_search_trigrams (rowid, metadata, captured) "
    "SELECT new.docid, new.metadata, new.captured WHERE " COVERS("new.docid") "; END;";

#undef COVERS

/// Starts the index from nothing: no row is covered until the build adds it.
const char* const restartTrigrams =
    "INSERT INTO activity_search_trigrams (activity_search_trigrams) VALUES ('delete-all');"
    "DELETE FROM activity_metadata WHERE key = 'search_trigrams';"
    "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_trigrams_through', 0);";

int countRows(sqlite3* database, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    int result = sqlite3_prepare_v2(database, sql, -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (result != SQLITE_OK || !statement)
        return -1;
    result = statement.step();
    return result == SQLITE_ROW ? int(statement.columnInt64(0)) : -1;
}

/// The UTF-8 bytes of each code point of a text, as the trigram tokenizer
/// reads them.
QList<QByteArray> codePoints(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QList<QByteArray> points;
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype next = i + 1;
        while (next < bytes.size() && (uchar(bytes[next]) & 0xC0) == 0x80)
            ++next;
        points.append(bytes.mid(i, next - i));
        i = next;
    }
    return points;
}

} // namespace

void ActivityStore::indexMissingTrigrams(sqlite3* database, const CancellationToken& cancellation)
{
    // An INSERT OR REPLACE that replaces a search row must run the delete
    // trigger, or the replaced row's trigrams would stay in the index.
    execute("PRAGMA recursive_triggers = ON", database, "enable search triggers");

    inTransaction(database, [&] {
        if (!hasTable(QStringLiteral("activity_search_trigrams"), database)) {
            execute(trigramSchema, database, "create search trigrams");
            execute(trigramTriggers, database, "create search trigrams");
            execute(restartTrigrams, database, "begin search trigrams");
            return;
        }
        const int triggers = countRows(database, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN "
                                                 "('activity_search_trigrams_insert', 'activity_search_trigrams_delete', "
                                                 "'activity_search_trigrams_update')");
        const int state = countRows(database, "SELECT count(*) FROM activity_metadata WHERE "
                                              "(key = 'search_trigrams' AND value = 1) OR key = 'search_trigrams_through'");
        // Without its triggers or its state the index may have missed changes:
        // it is built again.
        if (triggers != 3 || state != 1) {
            execute(trigramTriggers, database, "create search trigrams");
            execute(restartTrigrams, database, "begin search trigrams");
        }
    });

    for (;;) {
        cancellation.check();
        bool finished = false;
        inTransaction(database, [&] {
            SqliteStatement through = prepare(
                "SELECT value FROM activity_metadata WHERE key = 'search_trigrams_through'", database,
                "prepare search trigrams");
            const int step = through.step();
            if (step == SQLITE_DONE) {
                finished = true; // complete already
                return;
            }
            if (step != SQLITE_ROW)
                throw databaseError("read search trigrams", step);
            const qint64 position = through.columnInt64(0);
            through = SqliteStatement();

            SqliteStatement last = prepare("SELECT max(docid) FROM (SELECT docid FROM activity_search "
                                           "WHERE docid > ? ORDER BY docid LIMIT ?)",
                                           database, "prepare search trigrams");
            bindInt64(position, 1, last, database, "bind search trigrams");
            bindInt64(trigramBatchSize, 2, last, database, "bind search trigrams");
            if (const int lastStep = last.step(); lastStep != SQLITE_ROW)
                throw databaseError("read search trigrams", lastStep);
            if (last.columnType(0) == SQLITE_NULL) {
                execute("DELETE FROM activity_metadata WHERE key = 'search_trigrams_through';"
                        "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_trigrams', 1);",
                        database, "finish search trigrams");
                finished = true;
                return;
            }
            const qint64 batchEnd = last.columnInt64(0);
            last = SqliteStatement();

            SqliteStatement insert = prepare("INSERT INTO activity_search_trigrams (rowid, metadata, captured) "
                                             "SELECT docid, metadata, captured FROM activity_search "
                                             "WHERE docid > ? AND docid <= ?",
                                             database, "prepare search trigrams");
            bindInt64(position, 1, insert, database, "bind search trigrams");
            bindInt64(batchEnd, 2, insert, database, "bind search trigrams");
            if (const int insertStep = insert.step(); insertStep != SQLITE_DONE)
                throw databaseError("store search trigrams", insertStep);
            insert = SqliteStatement();

            SqliteStatement advance = prepare("INSERT OR REPLACE INTO activity_metadata (key, value) "
                                              "VALUES ('search_trigrams_through', ?)",
                                              database, "prepare search trigrams");
            bindInt64(batchEnd, 1, advance, database, "bind search trigrams");
            if (const int advanceStep = advance.step(); advanceStep != SQLITE_DONE)
                throw databaseError("store search trigrams", advanceStep);
        });
        if (finished)
            return;
    }
}

bool ActivityStore::trigramIndexIsReady(sqlite3* database)
{
    return countRows(database, "SELECT count(*) FROM activity_metadata WHERE key = 'search_trigrams' AND value = 1")
        == 1
        && countRows(database, "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                               "AND name = 'activity_search_trigrams'")
        == 1;
}

QString ActivityStore::trigramExpression(const QStringList& terms)
{
    QList<QByteArray> trigrams;
    QSet<QByteArray> seen;
    for (const QString& term : terms) {
        const QList<QByteArray> points = codePoints(term);
        for (qsizetype i = 0; i + 3 <= points.size(); ++i) {
            const QByteArray trigram = points[i] + points[i + 1] + points[i + 2];
            // A NUL would end the expression text early; leaving a trigram
            // out only widens the candidates.
            if (trigram.contains('\0') || seen.contains(trigram))
                continue;
            seen.insert(trigram);
            trigrams.append(trigram);
        }
    }
    if (trigrams.size() > maximumQueryTrigrams) {
        // An even spread over all terms keeps most of the selectivity.
        QList<QByteArray> spread;
        for (qsizetype i = 0; i < maximumQueryTrigrams; ++i)
            spread.append(trigrams[i * trigrams.size() / maximumQueryTrigrams]);
        trigrams = spread;
    }
    QByteArray expression;
    for (const QByteArray& trigram : trigrams) {
        if (!expression.isEmpty())
            expression += " AND ";
        expression += '"' + QByteArray(trigram).replace('"', "\"\"") + '"';
    }
    return QString::fromUtf8(expression);
}

std::optional<qint64> ActivityStore::trigramCandidates(const QString& expression, qint64 atMost, sqlite3* database)
{
    sqlite3_stmt* raw = nullptr;
    int result = sqlite3_prepare_v2(database,
                                    "SELECT count(*) FROM (SELECT 1 FROM activity_search_trigrams "
                                    "WHERE activity_search_trigrams MATCH ? LIMIT ?)",
                                    -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (result != SQLITE_OK || !statement)
        return std::nullopt;
    const QByteArray text = expression.toUtf8();
    if (sqlite3_bind_text(raw, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK
        || sqlite3_bind_int64(raw, 2, atMost + 1) != SQLITE_OK)
        return std::nullopt;
    result = statement.step();
    if (result != SQLITE_ROW)
        return std::nullopt;
    return statement.columnInt64(0);
}

void ActivityStore::mergeTrigramIndex(sqlite3* database)
{
    // FTS5 records a deletion as a marker in a newer segment; only merging
    // every segment into one drops the deleted rows' entries (and the markers)
    // from the index, so that VACUUM can then remove their pages.
    if (!hasTable(QStringLiteral("activity_search_trigrams"), database))
        return;
    execute("INSERT INTO activity_search_trigrams (activity_search_trigrams) VALUES ('optimize')", database,
            "clean deleted pages");
}

void ActivityStore::suspendTrigramIndex(sqlite3* database)
{
    if (hasTable(QStringLiteral("activity_search_trigrams"), database))
        execute(restartTrigrams, database, "delete all records");
}

void ActivityStore::resumeTrigramIndex(sqlite3* database)
{
    // Search rows without their event survive the deletion; then the index
    // stays incomplete and the next opening adds them.
    if (hasTable(QStringLiteral("activity_search_trigrams"), database)
        && countRows(database, "SELECT count(*) FROM (SELECT 1 FROM activity_search LIMIT 1)") == 0)
        execute("DELETE FROM activity_metadata WHERE key = 'search_trigrams_through';"
                "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_trigrams', 1);",
                database, "delete all records");
}

} // namespace zorvik
