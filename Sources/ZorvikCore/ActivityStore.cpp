#include "ActivityStore.h"

#include "AppEnvironment.h"
#include "FileError.h"
#include "Files.h"
#include "JsonDecodeError.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik {

namespace {

const char* const creationScript = R"SQL(
CREATE TABLE IF NOT EXISTS activity_events (
    id TEXT PRIMARY KEY NOT NULL,
    occurred_at REAL NOT NULL,
    kind TEXT NOT NULL,
    app_id TEXT NOT NULL,
    payload BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS activity_events_time ON activity_events(occurred_at);
CREATE INDEX IF NOT EXISTS activity_events_page ON activity_events(occurred_at DESC, id DESC);
CREATE TABLE IF NOT EXISTS activity_metadata (
    key TEXT PRIMARY KEY NOT NULL,
    value INTEGER NOT NULL CHECK(typeof(value) = 'integer' AND value >= 0)
);
INSERT OR IGNORE INTO activity_metadata (key, value) VALUES ('history_revision', 0);
CREATE TABLE IF NOT EXISTS agent_documents (
    kind TEXT PRIMARY KEY NOT NULL CHECK(kind IN ('soul', 'user', 'memory')),
    content TEXT NOT NULL,
    revision INTEGER NOT NULL CHECK(revision >= 0),
    updated_at REAL
);
INSERT OR IGNORE INTO agent_documents (kind, content, revision, updated_at)
    VALUES ('soul', '', 0, NULL), ('user', '', 0, NULL), ('memory', '', 0, NULL);
CREATE TABLE IF NOT EXISTS capture_spans (
    id INTEGER PRIMARY KEY,
    started_at REAL NOT NULL,
    ended_at REAL NOT NULL,
    end_reason TEXT
);
CREATE INDEX IF NOT EXISTS capture_spans_end ON capture_spans(ended_at);
PRAGMA user_version = 1;
COMMIT;
)SQL";

const char* const contentIndex =
    "CREATE INDEX IF NOT EXISTS activity_events_content_latest ON activity_events(app_id, occurred_at DESC) "
    "WHERE kind = 'content_changed'";

const char* const searchSchema = R"SQL(
CREATE TABLE IF NOT EXISTS activity_search (
    docid INTEGER PRIMARY KEY,
    event_id TEXT NOT NULL UNIQUE,
    occurred_at REAL NOT NULL,
    kind TEXT NOT NULL,
    app_id TEXT NOT NULL,
    metadata TEXT NOT NULL,
    captured TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS activity_search_page ON activity_search(occurred_at DESC, event_id DESC);
CREATE TRIGGER IF NOT EXISTS activity_search_delete AFTER DELETE ON activity_events BEGIN
    DELETE FROM activity_search WHERE event_id = old.id;
END;
)SQL";

int32_t clampedCode(qint64 code)
{
    return int32_t(std::clamp<qint64>(code, INT32_MIN, INT32_MAX));
}

/// Closes a connection unless released: opening leaves nothing open on failure.
struct ConnectionGuard {
    sqlite3* database = nullptr;
    ~ConnectionGuard()
    {
        if (database)
            sqlite3_close_v2(database);
    }
    sqlite3* release() { return std::exchange(database, nullptr); }
};

/// SQLite opens and reads the database and its journal files with blocking
/// calls: a FIFO there would make it wait for a writer for good. Anything but
/// a regular file at those paths is refused before SQLite sees them.
void requireRegularDatabaseFiles(const QString& file)
{
    for (const char* suffix : { "", "-journal", "-wal", "-shm" }) {
        try {
            Files::requireRegularFileIfExists(file + QLatin1String(suffix));
        } catch (const FileError& error) {
            throw ActivityStoreError::fileSystem(QStringLiteral("open storage file"), clampedCode(error.code()));
        }
    }
}

/// Interrupts the running statement once the opening is cancelled; removed
/// when the opening ends, on every path.
class OpeningInterruption {
public:
    OpeningInterruption(sqlite3* database, const CancellationToken& cancellation)
        : m_database(database), m_cancellation(cancellation)
    {
        sqlite3_progress_handler(database, 1000, &OpeningInterruption::poll, this);
    }
    ~OpeningInterruption() { sqlite3_progress_handler(m_database, 0, nullptr, nullptr); }
    OpeningInterruption(const OpeningInterruption&) = delete;
    OpeningInterruption& operator=(const OpeningInterruption&) = delete;

private:
    static int poll(void* self) { return static_cast<OpeningInterruption*>(self)->m_cancellation.isCancelled() ? 1 : 0; }

    sqlite3* m_database;
    CancellationToken m_cancellation;
};

} // namespace

ActivityStore::ActivityStore(const QUrl& url, AccessMode accessMode)
    : ActivityStore(url, accessMode, nullptr, CancellationToken::none())
{
}

ActivityStore::ActivityStore(const QUrl& url, AccessMode accessMode, std::shared_ptr<Clock> clock,
                             const CancellationToken& cancellation)
    : m_accessMode(accessMode)
{
    if (clock)
        m_clock = std::move(clock);
    if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
        throw ActivityStoreError::invalidLocation();
    m_url = QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));

    if (accessMode == AccessMode::readWrite)
        prepareLocation();
    requireRegularDatabaseFiles(m_url.toLocalFile());

    const QByteArray path = QFile::encodeName(m_url.toLocalFile());
    const int flags = accessMode == AccessMode::readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX
                                                         : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                               | SQLITE_OPEN_FULLMUTEX;
    ConnectionGuard connection;
    const int opened = sqlite3_open_v2(path.constData(), &connection.database, flags, nullptr);
    if (opened != SQLITE_OK || !connection.database)
        throw databaseError("open", opened == SQLITE_OK ? SQLITE_CANTOPEN : opened);
    sqlite3* database = connection.database;

    const int busy = sqlite3_busy_timeout(database, 5000);
    if (busy != SQLITE_OK)
        throw databaseError("set busy timeout", busy);

    if (accessMode == AccessMode::readWrite) {
        // Building a large missing index takes long: a cancelled opening
        // interrupts the statement that runs and keeps the committed batches.
        OpeningInterruption interruption(database, cancellation);
        try {
            openForWriting(database, cancellation);
        } catch (const ActivityStoreError&) {
            cancellation.check();
            throw;
        }
        cancellation.check();
    } else {
        validateReadOnlySchema(database);
    }

    m_database = connection.release();
}

ActivityStore::~ActivityStore()
{
    if (m_database)
        sqlite3_close_v2(m_database);
}

QUrl ActivityStore::defaultURL(const AppEnvironment& environment)
{
    return QUrl::fromLocalFile(environment.storageRoot() + QStringLiteral("/activity.sqlite"));
}

void ActivityStore::prepareLocation() const
{
    const QString file = m_url.toLocalFile();
    try {
        Files::ensureDirectory(QFileInfo(file).path());
    } catch (const FileError& error) {
        throw ActivityStoreError::fileSystem(QStringLiteral("create storage directory"), clampedCode(error.code()));
    }
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        throw ActivityStoreError::fileSystem(QStringLiteral("create storage file"), clampedCode(errno));
    }
}

void ActivityStore::openForWriting(sqlite3* database, const CancellationToken& cancellation)
{
    // A file of another schema version is refused before anything could
    // change it: switching the journal mode rewrites the file header.
    const int version = readSchemaVersion(database);
    if (version != 0 && version != schemaVersion)
        throw ActivityStoreError::unsupportedSchema(version);
    // journal_mode answers with the mode now in force; SQLite keeps the old
    // mode when it cannot switch, so the answer must be checked.
    SqliteStatement wal = prepare("PRAGMA journal_mode = WAL", database, "enable WAL");
    const int step = wal.step();
    if (step != SQLITE_ROW)
        throw databaseError("enable WAL", step);
    if (wal.columnText(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw databaseError("enable WAL", SQLITE_ERROR);
    wal = SqliteStatement();
    execute("PRAGMA synchronous = FULL", database, "set durability");
    execute("PRAGMA secure_delete = ON", database, "enable deletion cleanup");
    configureSchema(database);
    execute(contentIndex, database, "index latest content");
    configureSearchIndex(database);
    try {
        indexMissingTrigrams(database, cancellation);
    } catch (const ActivityStoreError&) {
        cancellation.check();
        // Keyword pages walk the search table until a later opening
        // completes the trigram index.
    }
    try {
        indexMissingSearchText(database, cancellation);
    } catch (const ActivityStoreError&) {
        cancellation.check();
        // Opening goes on; keyword pages filter in memory until a later
        // opening completes the index.
    }
}

void ActivityStore::configureSchema(sqlite3* database)
{
    const int version = readSchemaVersion(database);
    if (version != 0 && version != schemaVersion)
        throw ActivityStoreError::unsupportedSchema(version);
    execute("BEGIN IMMEDIATE", database, "begin schema creation");
    const int result = sqlite3_exec(database, creationScript, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw databaseError("create schema", result);
    }
}

void ActivityStore::configureSearchIndex(sqlite3* database)
{
    execute("BEGIN IMMEDIATE", database, "begin transaction");
    int result = sqlite3_exec(database, searchSchema, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw databaseError("create search index", result);
    }
    result = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw databaseError("commit transaction", result);
    }
}

void ActivityStore::validateReadOnlySchema(sqlite3* database)
{
    const int version = readSchemaVersion(database);
    if (version != schemaVersion)
        throw ActivityStoreError::unsupportedSchema(version);
    readHistoryRevision(database);
    SqliteStatement statement = prepare("SELECT id, occurred_at, kind, app_id, payload FROM activity_events LIMIT 0",
                                        database, "validate history schema");
    const int step = statement.step();
    if (step != SQLITE_DONE)
        throw databaseError("validate history schema", step);
}

// MARK: Shared statement routines

ActivityStoreError ActivityStore::databaseError(const char* operation, int code)
{
    return ActivityStoreError::database(QString::fromLatin1(operation), code);
}

SqliteStatement ActivityStore::prepare(const char* sql, sqlite3* database, const char* operation)
{
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v2(database, sql, -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (result != SQLITE_OK)
        throw databaseError(operation, result);
    if (!statement)
        throw databaseError(operation, 0);
    return statement;
}

void ActivityStore::bind(const QString& text, int index, const SqliteStatement& statement, sqlite3*)
{
    const QByteArray bytes = text.toUtf8();
    if (qint64(bytes.size()) >= qint64(INT_MAX) + 1)
        throw ActivityStoreError::invalidPayload();
    const int result = sqlite3_bind_text(statement.get(), index, bytes.constData(), int(bytes.size()),
                                         SQLITE_TRANSIENT);
    if (result != SQLITE_OK)
        throw databaseError("bind text", result);
}

void ActivityStore::bindDouble(double value, int index, const SqliteStatement& statement, sqlite3*,
                               const char* operation)
{
    const int result = sqlite3_bind_double(statement.get(), index, value);
    if (result != SQLITE_OK)
        throw databaseError(operation, result);
}

void ActivityStore::bindInt64(qint64 value, int index, const SqliteStatement& statement, sqlite3*,
                              const char* operation)
{
    const int result = sqlite3_bind_int64(statement.get(), index, value);
    if (result != SQLITE_OK)
        throw databaseError(operation, result);
}

void ActivityStore::bind(const SqliteStatement& statement, const QList<Parameter>& parameters, sqlite3* database)
{
    int index = 1;
    for (const Parameter& parameter : parameters) {
        if (const auto* real = std::get_if<double>(&parameter.value))
            bindDouble(*real, index, statement, database, "bind number");
        else if (const auto* integer = std::get_if<qint64>(&parameter.value))
            bindInt64(*integer, index, statement, database, "bind integer");
        else
            bind(std::get<QString>(parameter.value), index, statement, database);
        ++index;
    }
}

void ActivityStore::execute(const char* sql, sqlite3* database, const char* operation)
{
    const int result = sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw databaseError(operation, result);
}

void ActivityStore::inTransaction(sqlite3* database, const std::function<void()>& body)
{
    execute("BEGIN IMMEDIATE", database, "begin transaction");
    try {
        body();
        execute("COMMIT", database, "commit transaction");
    } catch (...) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

ActivityEvent ActivityStore::decodeEvent(const SqliteStatement& statement, int column)
{
    const QByteArray payload = statement.columnBytes(column);
    if (payload.isEmpty())
        throw ActivityStoreError::invalidPayload();
    try {
        return ActivityEvent::decode(payload);
    } catch (const JsonDecodeError&) {
        throw ActivityStoreError::invalidPayload();
    }
}

bool ActivityStore::hasTable(const QString& name, sqlite3* database)
{
    SqliteStatement statement =
        prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", database, "prepare table check");
    bind(name, 1, statement, database);
    const int step = statement.step();
    if (step == SQLITE_ROW)
        return true;
    if (step == SQLITE_DONE)
        return false;
    throw databaseError("check table", step);
}

int ActivityStore::readSchemaVersion(sqlite3* database)
{
    SqliteStatement statement = prepare("PRAGMA user_version", database, "read schema version");
    const int step = statement.step();
    if (step != SQLITE_ROW)
        throw databaseError("read schema version", step);
    return int(statement.columnInt64(0));
}

qint64 ActivityStore::readHistoryRevision(sqlite3* database)
{
    SqliteStatement statement = prepare("SELECT value FROM activity_metadata WHERE key = 'history_revision'",
                                        database, "prepare history revision");
    const int step = statement.step();
    if (step == SQLITE_DONE)
        throw databaseError("read history revision", SQLITE_DONE);
    if (step != SQLITE_ROW)
        throw databaseError("read history revision", step);
    if (statement.columnType(0) != SQLITE_INTEGER || statement.columnInt64(0) < 0)
        throw ActivityStoreError::invalidPayload();
    return statement.columnInt64(0);
}

qint64 ActivityStore::clampedLimit(qint64 limit)
{
    return std::clamp<qint64>(limit, 1, maximumLimit);
}

void ActivityStore::requireWritable() const
{
    if (m_accessMode == AccessMode::readOnly)
        throw ActivityStoreError::readOnly();
}

} // namespace zorvik
