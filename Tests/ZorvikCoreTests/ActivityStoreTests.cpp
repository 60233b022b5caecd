#include "ActivityStoreTestSupport.h"
#include "AppEnvironment.h"
#include "DayCalendar.h"
#include "L10n.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

using Mode = ActivityStore::AccessMode;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Everything an opening could change, as one text.
QString databaseState(const QString& path)
{
    RawDatabase raw(path);
    return raw.scalar("SELECT group_concat(type || ':' || name || ':' || coalesce(sql, ''), '|') FROM "
                      "(SELECT * FROM sqlite_master ORDER BY name)")
        + "#" + raw.scalar("SELECT group_concat(key || '=' || value) FROM activity_metadata")
        + "#" + raw.scalar("SELECT group_concat(kind || ',' || content || ',' || revision || ',' || "
                           "coalesce(updated_at, 'null'), ';') FROM agent_documents")
        + "#" + raw.scalar("PRAGMA user_version");
}

} // namespace

TEST(ActivityStore, FirstOpeningCreatesPrivateFilesAndTheSchemaAndASecondChangesNothing)
{
    TemporaryHome home;
    const QUrl url = ActivityStore::defaultURL(AppEnvironment::production());
    const QString path = url.toLocalFile();
    ASSERT_EQ(path, home.path() + "/.local/share/Zorvik/activity.sqlite");
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(path).path()));

    {
        ActivityStore store(url, Mode::readWrite);
        EXPECT_EQ(store.url(), url);
        EXPECT_EQ(store.accessMode(), Mode::readWrite);
        EXPECT_EQ(store.historyRevision(), 0);
    }
    EXPECT_EQ(permissions(QFileInfo(path).path()), 0700u);
    EXPECT_EQ(permissions(path), 0600u);

    QProcess cli;
    cli.start("sqlite3", { path, "PRAGMA journal_mode; PRAGMA user_version" });
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.readAllStandardOutput(), QByteArray("wal\n1\n"));

    const QString state = databaseState(path);
    {
        RawDatabase raw(path);
        EXPECT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'history_revision'"), "0");
        EXPECT_EQ(raw.scalar("SELECT group_concat(kind || ':' || content || ':' || revision || ':' || "
                             "typeof(updated_at)) FROM (SELECT * FROM agent_documents ORDER BY kind)"),
                  "memory::0:null,soul::0:null,user::0:null");
        for (const char* name : { "activity_events", "activity_metadata", "agent_documents", "capture_spans",
                                  "activity_search", "activity_events_time", "activity_events_page",
                                  "activity_events_content_latest", "capture_spans_end", "activity_search_page",
                                  "activity_search_delete" }) {
            const QString sql = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(name);
            EXPECT_EQ(raw.scalar(sql.toUtf8().constData()), "1") << name;
        }
    }

    // A second opening (and a read-only one) keeps everything as it was.
    {
        ActivityStore again(url, Mode::readWrite);
        ActivityStore reader(url, Mode::readOnly);
        EXPECT_EQ(reader.historyRevision(), 0);
    }
    EXPECT_EQ(databaseState(path), state);
    EXPECT_EQ(permissions(path), 0600u);
}

TEST(ActivityStore, OnlyLocalFileURLsAreAccepted)
{
    for (const Mode mode : { Mode::readWrite, Mode::readOnly }) {
        for (const QUrl& url : { QUrl("https://example.com/activity.sqlite"), QUrl(), QUrl("file://") }) {
            const auto error = storeError([&] { ActivityStore store(url, mode); });
            ASSERT_TRUE(error);
            EXPECT_EQ(*error, ActivityStoreError::invalidLocation()) << url.toString().toStdString();
        }
    }
}

TEST(ActivityStore, AFileOfAnotherSchemaVersionIsRefusedByBothModesAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("activity.sqlite");
    {
        RawDatabase raw(path);
        raw.exec("CREATE TABLE foreign_table (x); INSERT INTO foreign_table VALUES (1); PRAGMA user_version = 2;");
    }
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    for (const Mode mode : { Mode::readWrite, Mode::readOnly }) {
        const auto error = storeError([&] { ActivityStore store(QUrl::fromLocalFile(path), mode); });
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::unsupportedSchema(2));
        EXPECT_EQ(error->message(), "Activity database version 2 is not supported.");
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}

TEST(ActivityStore, ReadOnlyOpeningNeedsAnInitialisedFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing/activity.sqlite");
    auto error = storeError([&] { ActivityStore store(QUrl::fromLocalFile(missing), Mode::readOnly); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::database("open", SQLITE_CANTOPEN));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(missing).path()));

    const QString empty = dir.filePath("empty.sqlite");
    QFile(empty).open(QIODevice::WriteOnly);
    error = storeError([&] { ActivityStore store(QUrl::fromLocalFile(empty), Mode::readOnly); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::unsupportedSchema(0));
    EXPECT_EQ(QFileInfo(empty).size(), 0);

    const QString path = dir.filePath("activity.sqlite");
    { ActivityStore writer(QUrl::fromLocalFile(path), Mode::readWrite); }
    RawDatabase(path).exec("DELETE FROM activity_metadata WHERE key = 'history_revision'");
    error = storeError([&] { ActivityStore store(QUrl::fromLocalFile(path), Mode::readOnly); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::database("read history revision", SQLITE_DONE));
}

TEST(ActivityStore, OpeningRefusesAnythingButRegularFilesWithoutWaiting)
{
    struct Case {
        const char* name;
        const char* fifoSuffix; // the database file itself or one of its journals
        Mode mode;
    };
    const Case cases[] = {
        { "database read-only", "", Mode::readOnly },
        { "database read-write", "", Mode::readWrite },
        { "rollback journal read-only", "-journal", Mode::readOnly },
        { "write-ahead log read-write", "-wal", Mode::readWrite },
        { "shared memory read-only", "-shm", Mode::readOnly },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("activity.sqlite");
        if (*c.fifoSuffix)
            ActivityStore(QUrl::fromLocalFile(path), Mode::readWrite);
        const QString fifo = path + QLatin1String(c.fifoSuffix);
        ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        std::optional<ActivityStoreError> error;
        EXPECT_TRUE(finishesWithin(5, { fifo }, [&] {
            error = storeError([&] { ActivityStore store(QUrl::fromLocalFile(path), c.mode); });
        }));
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::fileSystem("open storage file", EINVAL));
    }

    QTemporaryDir dir;
    const QString folder = dir.filePath("activity.sqlite");
    ASSERT_TRUE(QDir().mkdir(folder));
    const auto error = storeError([&] { ActivityStore store(QUrl::fromLocalFile(folder), Mode::readOnly); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::fileSystem("open storage file", EISDIR));
}

TEST(ActivityStore, ReadOnlyStoreRefusesEveryWriteAndStillReads)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath("activity.sqlite"));
    {
        ActivityStore writer(url, Mode::readWrite);
        writer.append(storeEvent("A", 1700000000));
    }
    ActivityStore store(url, Mode::readOnly);
    ActivityEvent appshot = storeEvent("B", 1700000001, ActivityKind::appshot);
    appshot.appshot = Appshot { .imageWidth = 8, .imageHeight = 8 };
    const std::vector<std::function<void()>> writes {
        [&] { store.append(storeEvent("C", 1700000002)); },
        [&] { store.appendAppshot(appshot, QByteArray("jpeg")); },
        [&] { store.appendContent(contentEvent("D", 1700000003, "text"), 1699999999); },
        [&] { store.removeOrphanedAppshotImages(); },
    };
    for (const auto& write : writes) {
        const auto error = storeError(write);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::readOnly());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Appshots")));
    EXPECT_TRUE(store.event("A").has_value());
    EXPECT_TRUE(store.containsAll({ "A" }));
    EXPECT_FALSE(store.containsAll({ "A", "C" }));
}

TEST(ActivityStore, OpeningFailsWhenTheJournalCannotBecomeWAL)
{
    // SQLite takes the bare name ":memory:" for an in-memory database, which
    // keeps its "memory" journal whatever is asked; the store must not run on.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const auto error = storeError([] { ActivityStore store(QUrl::fromLocalFile(":memory:"), Mode::readWrite); });
    QDir::setCurrent(previous);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::database("enable WAL", SQLITE_ERROR));
}

TEST(ActivityStore, AnotherProcessReadsWhileTheAppAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("activity.sqlite");
    ActivityStore writer(QUrl::fromLocalFile(path), Mode::readWrite);
    const DayCalendar calendar("Europe/Berlin");
    const Instant day = calendar.instant(2024, 3, 5, 8);
    constexpr int total = 200;

    QProcess reader;
    reader.start(QStringLiteral(ZORVIK_BIN_DIR) + "/activity-reader-probe",
                 { path, QString::number(total), QString::number(day, 'f', 3) });
    ASSERT_TRUE(reader.waitForStarted(5000));
    ASSERT_TRUE(reader.waitForReadyRead(10000));
    ASSERT_EQ(reader.readLine().trimmed(), QByteArray("ready"));

    // The reader keeps its store open and reads in a loop while every append commits.
    for (int i = 0; i < total; ++i)
        writer.append(storeEvent(QStringLiteral("E%1").arg(i), day + i));
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QByteArray output = reader.readAllStandardOutput();
    EXPECT_EQ(reader.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.startsWith("seen 200 reads ")) << output.toStdString();
    EXPECT_EQ(writer.events(day, calendar, 1000).size(), total);
}
