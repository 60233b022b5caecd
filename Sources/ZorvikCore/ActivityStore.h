#pragma once

#include "ActivityEvent.h"
#include "ActivityKind.h"
#include "ActivityPage.h"
#include "ActivityStoreError.h"
#include "Redaction/MaskingSettingsStore.h"
#include "AgentDocument.h"
#include "AgentDocumentKind.h"
#include "CaptureCoverage.h"
#include "CaptureGapReason.h"
#include "CaptureSpan.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "DayHistorySnapshot.h"
#include "SearchText.h"
#include "SqliteStatement.h"
#include "CancellationToken.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

struct sqlite3;

namespace zorvik {

class AppEnvironment;

/// The one gateway to the activity database (`activity.sqlite`) and the
/// appshot image folder beside it. One object owns one SQLite connection;
/// every use of it runs under the object's lock, so an object may be shared
/// between threads. The app opens it read-write; other processes may open the
/// same file read-only at the same time (WAL journal, 5 s busy timeout).
/// Every failure throws ActivityStoreError.
class ActivityStore final {
public:
    enum class AccessMode { readWrite, readOnly };

    /// One bound statement parameter.
    struct Parameter {
        std::variant<double, qint64, QString> value;
        static Parameter real(double v) { return { v }; }
        static Parameter integer(qint64 v) { return { v }; }
        static Parameter text(QString v) { return { std::move(v) }; }
    };

    /// The schema version this code writes and reads.
    static constexpr int schemaVersion = 1;
    /// The largest number of events one list read returns.
    static constexpr qint64 maximumLimit = 1000;

    /// Opens the store at a file URL (anything else: invalidLocation). A
    /// read-write opening creates the folder (0700), the file (0600) and the
    /// schema; a read-only opening changes nothing and accepts only a file
    /// that a writer has initialised.
    ActivityStore(const QUrl& url, AccessMode accessMode);
    ~ActivityStore();
    ActivityStore(const ActivityStore&) = delete;
    ActivityStore& operator=(const ActivityStore&) = delete;

    /// `activity.sqlite` directly under the environment's storage root.
    static QUrl defaultURL(const AppEnvironment& environment);

    /// The database file, normalised.
    QUrl url() const { return m_url; }
    AccessMode accessMode() const { return m_accessMode; }
    /// The masking settings beside the database: <folder>/Privacy/masking.json.
    MaskingSettingsStore maskingSettings() const;

    // Writing. Each refuses a read-only store with readOnly before anything else.

    /// Stores one event with its search row in one transaction. An event whose
    /// id is stored already is left as it is, and the call succeeds.
    void append(const ActivityEvent& event);
    /// Stores an appshot event and, when its metadata declares an image, the
    /// JPEG bytes as `Appshots/<id>.jpg` (0600, flushed and renamed into place).
    void appendAppshot(const ActivityEvent& event, const std::optional<QByteArray>& image);
    /// Stores a content event unless content of the same application and
    /// window title, stored from `since` up to the event's time, already holds
    /// its text or shows that it adds no new text. Returns whether it stored it.
    bool appendContent(const ActivityEvent& event, Instant since);
    /// Deletes the entries of the image folder that belong to no stored appshot.
    void removeOrphanedAppshotImages();

    // Appshot images; allowed in both modes.

    /// The folder `Appshots` beside the database file.
    QUrl appshotDirectory() const;
    /// Where the image of an event id lies, or nothing for an id that may not
    /// name a file. The file need not exist.
    std::optional<QUrl> appshotImageURL(const QString& id) const;
    /// The largest image file read back: 32 MiB. Stored images are JPEGs of at
    /// most 2,560 pixels a side; even uncompressed, 2,560 × 2,560 RGB is
    /// 19.7 MB, so no real image comes near it.
    static constexpr qint64 maximumAppshotImageBytes = 32 * 1024 * 1024;
    /// The stored image bytes, or nothing for an unusable id, a missing file or
    /// a file over maximumAppshotImageBytes (checked before reading). Anything
    /// but a regular file there fails with a fileSystem error.
    std::optional<QByteArray> appshotImage(const QString& id) const;

    // Reading; allowed in both modes.

    std::optional<ActivityEvent> event(const QString& id);
    /// The newest event of a kind strictly before `before` (ties: greatest id).
    std::optional<ActivityEvent> latestEvent(ActivityKind kind, Instant before);
    /// The events of the calendar day that holds `on`, newest first.
    QList<ActivityEvent> events(Instant on, const DayCalendar& calendar, qint64 limit,
                                std::optional<ActivityKind> kind = std::nullopt);
    /// The day's events, moments and appshots, read in one transaction.
    DayHistorySnapshot dayHistory(Instant on, const DayCalendar& calendar, qint64 limit);
    /// The newest content event of each application, by application id.
    QHash<QString, ActivityEvent> latestContentEvents(qint64 limit);
    /// True when every id is stored (and for an empty list).
    bool containsAll(const QList<QString>& eventIDs);
    /// Rises with every deletion that removed events.
    qint64 historyRevision();

    // Deletion, capture spans, capture coverage and agent documents.

    /// As above, reading the time of agent document updates from `clock`.
    ActivityStore(const QUrl& url, AccessMode accessMode, std::shared_ptr<Clock> clock);
    /// As above; a read-write opening that builds missing search rows checks
    /// `cancellation` between its batches (and inside long statements) and
    /// ends with CancellationError once it is cancelled. The batches
    /// committed so far stay; the next opening goes on from there.
    ActivityStore(const QUrl& url, AccessMode accessMode, std::shared_ptr<Clock> clock,
                  const CancellationToken& cancellation);

    /// Deletes the event with this id, if any, then the id's image file when no
    /// such event remains. A deletion that removed the event raises the history
    /// revision by one and is followed by the clean-up below.
    ///
    /// Clean-up after a committed deletion rewrites the file ("VACUUM") and
    /// checkpoints the WAL in truncate mode, so deleted text leaves both files.
    /// When either fails (a reader of another connection can keep the
    /// checkpoint from completing), it throws database error "clean deleted
    /// pages" or "truncate deleted WAL data" although the deletion stays
    /// committed: the caller treats history as changed and records the failure
    /// in the diagnostic log, since deleted text may remain in the WAL file
    /// until the next checkpoint. isDeletionCleanupFailure tells these apart.
    void deleteEvent(const QString& id);
    /// Deletes every event and every capture span (agent documents stay), always
    /// cleans up the files, and sweeps the image folder. The store's open
    /// capture span is forgotten once the deletion has committed.
    void deleteAll();
    /// Deletes the events that occurred before `before` and the capture spans
    /// that ended before it; the open capture span is left alone.
    void prune(Instant before);
    /// True for the failures of the clean-up after a committed deletion.
    static bool isDeletionCleanupFailure(const ActivityStoreError& error);

    /// Opens a capture span at `at` unless this store has one open.
    void beginCaptureSpan(Instant at);
    /// Moves the open span's end forward to `to` (never backwards); nothing without an open span.
    void extendCaptureSpan(Instant to);
    /// Ends the open span at `at` with a reason; nothing without an open span.
    void endCaptureSpan(Instant at, CaptureGapReason reason);
    /// The recording gaps of [from, to) seen at `now`; nothing without spans
    /// or for an empty range. Allowed in both modes.
    std::optional<CaptureCoverage> captureCoverage(Instant from, Instant to, Instant now,
                                                   std::optional<qint64> gapLimit);

    /// The stored agent documents, ordered by stored kind (memory, soul, user). Allowed in both modes.
    QList<AgentDocument> agentDocuments();
    /// Replaces one document's text when it still holds `expectedRevision`.
    /// Throws AgentDocumentError::invalidContent (checked before anything is
    /// written), AgentDocumentError::conflict, or ActivityStoreError.
    AgentDocument updateAgentDocument(AgentDocumentKind kind, const QString& content, qint64 expectedRevision);

    // Paging and keyword search; allowed in both modes.

    /// One keyset page of the history in [from, to) (and not before
    /// `notBefore`), newest first (time, then id, descending), at most `limit`
    /// events (clamped into 1 to 1000). `cursor` is a page's nextCursor text
    /// and must come from the very same request over unchanged history, else
    /// invalidCursor. A search text restricts the page to events whose folded
    /// texts hold every keyword; captured window text is searched when the
    /// flags say so (`includeAppshotsInSearch` defaults to the content flag).
    /// Cancelling `cancellation` stops the read promptly with CancellationError.
    ActivityPage activityPage(Instant from, Instant to, const std::optional<QString>& cursor, qint64 limit,
                              const std::optional<QString>& query = std::nullopt,
                              const std::optional<QString>& applicationID = std::nullopt,
                              bool includeContentInSearch = false,
                              std::optional<bool> includeAppshotsInSearch = std::nullopt,
                              std::optional<Instant> notBefore = std::nullopt,
                              const CancellationToken& cancellation = CancellationToken::none());
    /// True while every stored event has its search row.
    bool searchIndexIsReady();

private:
    // Paging and the search index.

    /// One event that lacks its search row.
    struct UnindexedRecord {
        qint64 rowID = 0;
        QString id;
        double occurredAt = 0;
        QString kind;
        QString applicationID;
        SearchText text;
    };
    static bool searchIndexIsReady(sqlite3* database);
    /// Writes the missing search rows in batches and marks the index ready.
    static void indexMissingSearchText(sqlite3* database, const CancellationToken& cancellation);
    /// The next (at most 500) events after a rowid that lack their search row.
    static QList<UnindexedRecord> unindexedRecords(qint64 after, sqlite3* database);

    // The trigram index: candidate rows for keyword pages.

    /// A candidate count above which a keyword page walks the page order
    /// instead: the matches are then dense enough to fill a page quickly.
    static constexpr qint64 maximumTrigramCandidates = 4000;
    /// Creates the trigram index when missing and adds the search rows it
    /// lacks in batches, then marks it complete.
    static void indexMissingTrigrams(sqlite3* database, const CancellationToken& cancellation);
    static bool trigramIndexIsReady(sqlite3* database);
    /// The index query that every row holding all terms matches: the
    /// trigrams of the terms of three or more characters, or empty when no
    /// term is that long.
    static QString trigramExpression(const QStringList& terms);
    /// How many search rows match an index query, counting up to one more
    /// than `atMost`; nothing when the index cannot answer.
    static std::optional<qint64> trigramCandidates(const QString& expression, qint64 atMost, sqlite3* database);
    /// Merges the index's segments so that deleted rows leave no entries.
    static void mergeTrigramIndex(sqlite3* database);
    /// Empties the index and marks it as covering no row, so that deleting
    /// every search row runs no index trigger; resumeTrigramIndex then marks
    /// the (empty) index complete. Both do nothing without the index.
    static void suspendTrigramIndex(sqlite3* database);
    static void resumeTrigramIndex(sqlite3* database);

private:
    // Opening.
    void prepareLocation() const;
    /// The read-write part of opening: journal, schema and the missing indexes.
    static void openForWriting(sqlite3* database, const CancellationToken& cancellation);
    static void configureSchema(sqlite3* database);
    static void configureSearchIndex(sqlite3* database);
    static void validateReadOnlySchema(sqlite3* database);

    // Shared statement routines.
    static SqliteStatement prepare(const char* sql, sqlite3* database, const char* operation);
    static void bind(const SqliteStatement& statement, const QList<Parameter>& parameters, sqlite3* database);
    static void bind(const QString& text, int index, const SqliteStatement& statement, sqlite3* database);
    static void bindDouble(double value, int index, const SqliteStatement& statement, sqlite3* database,
                           const char* operation);
    static void bindInt64(qint64 value, int index, const SqliteStatement& statement, sqlite3* database,
                          const char* operation);
    static void execute(const char* sql, sqlite3* database, const char* operation);
    static void inTransaction(sqlite3* database, const std::function<void()>& body);
    template <typename Body>
    auto withDatabase(Body&& body) -> decltype(body(static_cast<sqlite3*>(nullptr)));
    static ActivityEvent decodeEvent(const SqliteStatement& statement, int column);
    static bool hasTable(const QString& name, sqlite3* database);
    static int readSchemaVersion(sqlite3* database);
    static qint64 readHistoryRevision(sqlite3* database);
    static ActivityStoreError databaseError(const char* operation, int code);
    static qint64 clampedLimit(qint64 limit);
    void requireWritable() const;

    // Writing and reading helpers.
    void writePrivately(const QByteArray& bytes, const QString& path) const;
    static std::optional<ActivityEvent> lookUpEvent(const QString& id, sqlite3* database);
    static QList<ActivityEvent> readDayEvents(sqlite3* database, Instant start, Instant end, qint64 limit,
                                              std::optional<ActivityKind> kind);
    /// The captured texts of the newest comparable stored content events, newest first.
    static QList<QString> storedContent(const ActivityEvent& event, Instant since, sqlite3* database);
    /// Deletes an id's image when no event of that id is stored (never throws).
    void removeImageIfRecordIsGone(const QString& id);

    // Deletion and capture span helpers.
    /// `beforeCommit` runs after the deletion is counted, inside its transaction.
    void performDeletion(sqlite3* database, bool cleanIfEmpty, const std::function<void()>& action,
                         const std::function<void()>& afterCommit = {},
                         const std::function<void()>& beforeCommit = {});
    static void cleanDeletedPages(sqlite3* database);
    void updateOpenCaptureSpan(Instant end, std::optional<CaptureGapReason> reason);
    static QList<CaptureSpan> captureSpans(const char* sql, const QList<Instant>& bounds, sqlite3* database);
    void requireCaptureDate(Instant instant) const;

    QUrl m_url;
    AccessMode m_accessMode;
    std::mutex m_lock;
    sqlite3* m_database = nullptr;

    // Capture spans and agent documents.
    std::shared_ptr<Clock> m_clock = Clock::system();
    /// The span this store opened and has not ended; read and written under m_lock.
    std::optional<qint64> m_openCaptureSpan;
};

template <typename Body>
auto ActivityStore::withDatabase(Body&& body) -> decltype(body(static_cast<sqlite3*>(nullptr)))
{
    std::lock_guard guard(m_lock);
    if (!m_database)
        throw ActivityStoreError::database(QStringLiteral("access connection"), 21);
    return body(m_database);
}

} // namespace zorvik
