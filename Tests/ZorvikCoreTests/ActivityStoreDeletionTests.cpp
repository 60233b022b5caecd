#include "ActivityStoreTestSupport.h"
#include "DiagnosticFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class ActivityStoreDeletion : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("activity.sqlite");
    ActivityStore store { QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite };

    QString scalar(const char* sql) { return RawDatabase(path).scalar(sql); }
    qint64 walSize() const { return QFileInfo(path + "-wal").size(); }
    QString image(const QString& id) const { return dir.filePath("Appshots/" + id + ".jpg"); }

    /// Files beside the database (activity.sqlite, -wal, -shm) that hold the bytes.
    QStringList filesHolding(const QByteArray& bytes) const
    {
        QStringList holding;
        const QStringList names = QDir(dir.path()).entryList({ "activity.sqlite*" }, QDir::Files);
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
                holding.append(name);
        }
        return holding;
    }

    ActivityEvent appshot(const QString& id, Instant at, const QString& text)
    {
        ActivityEvent event = contentEvent(id, at, text);
        event.kind = ActivityKind::appshot;
        event.appshot = Appshot { .imageWidth = 8, .imageHeight = 8 };
        return event;
    }
};

} // namespace

TEST_F(ActivityStoreDeletion, DeletingAnAppshotLeavesNoTraceOfItsText)
{
    const QByteArray marker = "ZQX7MARKER41";
    // Characters found nowhere else: the trigram index stores its terms with
    // shared leading bytes left out, but two of these in a row always stand
    // together in its pages.
    const QString rare = QString::fromUtf8("鱻龘靐齉爩麤");
    QList<QByteArray> rarePairs;
    for (qsizetype i = 0; i + 1 < rare.size(); ++i)
        rarePairs.append(rare.mid(i, 2).toUtf8());
    store.appendAppshot(
        appshot("SHOT-1", 1700000000, "invoice " + QString::fromLatin1(marker) + " draft " + rare),
        QByteArray("jpeg-bytes"));
    store.append(storeEvent("KEEP", 1700000100));
    ASSERT_TRUE(QFileInfo::exists(image("SHOT-1")));
    ASSERT_FALSE(filesHolding(marker.toLower()).isEmpty()); // the folded search text holds it too
    int pairsInIndex = 0;
    for (const QByteArray& pair : rarePairs) {
        const QByteArray sql = "SELECT count(*) FROM activity_search_trigrams_data WHERE instr(block, x'"
            + pair.toHex() + "') > 0";
        pairsInIndex += scalar(sql.constData()).toInt() > 0 ? 1 : 0;
    }
    ASSERT_GE(pairsInIndex, 4); // the trigram index holds the text as well
    const qint64 revision = store.historyRevision();

    store.deleteEvent("SHOT-1");

    EXPECT_FALSE(store.event("SHOT-1").has_value());
    EXPECT_TRUE(store.event("KEEP").has_value());
    EXPECT_EQ(scalar("SELECT count(*) FROM activity_search WHERE event_id = 'SHOT-1'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM activity_search"), "1");
    EXPECT_FALSE(QFileInfo::exists(image("SHOT-1")));
    EXPECT_EQ(store.historyRevision(), revision + 1);
    EXPECT_EQ(walSize(), 0);
    EXPECT_EQ(filesHolding(marker), QStringList());
    EXPECT_EQ(filesHolding(marker.toLower()), QStringList());
    for (const QByteArray& pair : rarePairs)
        EXPECT_EQ(filesHolding(pair), QStringList()) << pair.toStdString();
}

TEST_F(ActivityStoreDeletion, DeletionsThatRemoveNothingKeepTheRevision)
{
    store.append(storeEvent("KEEP", 1700000000));
    // An image named after an id that is not stored goes all the same.
    QDir().mkpath(dir.filePath("Appshots"));
    QFile stray(image("GHOST"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    store.deleteEvent("GHOST");
    EXPECT_EQ(store.historyRevision(), 0);
    EXPECT_TRUE(store.event("KEEP").has_value());
    EXPECT_FALSE(QFileInfo::exists(image("GHOST")));

    // Pruning that finds only old spans deletes them without a new revision.
    store.beginCaptureSpan(1600000000);
    store.endCaptureSpan(1600000600, CaptureGapReason::quit);
    store.prune(1650000000);
    EXPECT_EQ(scalar("SELECT count(*) FROM capture_spans"), "0");
    EXPECT_EQ(store.historyRevision(), 0);

    store.deleteEvent("KEEP");
    EXPECT_EQ(store.historyRevision(), 1);

    // All of an empty history: no new revision, but the files are cleaned and
    // every span goes while agent documents stay.
    store.updateAgentDocument(AgentDocumentKind::memory, "remember", 0);
    store.beginCaptureSpan(1700000000);
    store.deleteAll();
    EXPECT_EQ(store.historyRevision(), 1);
    EXPECT_EQ(walSize(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM capture_spans"), "0");
    EXPECT_EQ(scalar("SELECT content FROM agent_documents WHERE kind = 'memory'"), "remember");
}

TEST_F(ActivityStoreDeletion, EachDeletionRaisesTheRevisionByOneHoweverManyEventsGo)
{
    for (int i = 0; i < 300; ++i)
        store.append(storeEvent(QStringLiteral("OLD-%1").arg(i), 1600000000 + i));
    store.append(storeEvent("NEW", 1700000000));
    store.appendAppshot(appshot("OLD-SHOT", 1600001000, "old"), QByteArray("jpeg"));
    store.beginCaptureSpan(1600000000);
    store.extendCaptureSpan(1600000500);

    store.prune(1650000000);
    EXPECT_EQ(store.historyRevision(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM activity_events"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM activity_search"), "1");
    EXPECT_FALSE(QFileInfo::exists(image("OLD-SHOT")));
    EXPECT_EQ(walSize(), 0);
    // The open span's row ended before the cut and went; the store still holds
    // its id, and extending a deleted row succeeds silently.
    EXPECT_EQ(scalar("SELECT count(*) FROM capture_spans"), "0");
    store.extendCaptureSpan(1700000000);
    EXPECT_EQ(scalar("SELECT count(*) FROM capture_spans"), "0");

    store.appendAppshot(appshot("S1", 1700000200, "a"), QByteArray("jpeg"));
    store.deleteAll();
    EXPECT_EQ(store.historyRevision(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM activity_events"), "0");
    EXPECT_EQ(QDir(dir.filePath("Appshots")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ActivityStoreDeletion, AFailedDeletionRollsBackAndKeepsTheOpenSpan)
{
    store.append(storeEvent("E1", 1700000000));
    store.beginCaptureSpan(1700000000);
    // Without the revision row, no deletion of events can commit.
    RawDatabase(path).exec("DELETE FROM activity_metadata WHERE key = 'history_revision'");

    for (const auto& attempt : { std::function<void()>([&] { store.deleteEvent("E1"); }),
                                 std::function<void()>([&] { store.deleteAll(); }),
                                 std::function<void()>([&] { store.prune(1800000000); }) }) {
        const auto error = storeError(attempt);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::invalidPayload());
        EXPECT_TRUE(store.event("E1").has_value());
        EXPECT_EQ(scalar("SELECT count(*) FROM capture_spans"), "1");
    }

    // The rolled-back deleteAll left the span open: it still extends and ends.
    store.extendCaptureSpan(1700000060);
    EXPECT_EQ(scalar("SELECT ended_at FROM capture_spans"), "1700000060.0");
    store.endCaptureSpan(1700000120, CaptureGapReason::paused);
    EXPECT_EQ(scalar("SELECT ended_at || ' ' || end_reason FROM capture_spans"), "1700000120.0 paused");
}

TEST_F(ActivityStoreDeletion, ACommittedDeleteAllForgetsTheOpenSpan)
{
    store.beginCaptureSpan(1700000000);
    store.deleteAll();
    store.extendCaptureSpan(1700000060);
    store.endCaptureSpan(1700000120, CaptureGapReason::quit);
    EXPECT_EQ(scalar("SELECT count(*) FROM capture_spans"), "0");
    store.beginCaptureSpan(1700000200);
    EXPECT_EQ(scalar("SELECT started_at || ' ' || ended_at FROM capture_spans"), "1700000200.0 1700000200.0");
}

TEST_F(ActivityStoreDeletion, ACheckpointBlockedByAReaderIsReportedAfterTheCommit)
{
    store.append(storeEvent("E1", 1700000000));
    store.append(storeEvent("E2", 1700000001));

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM activity_events;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    const auto error = storeError([&] { store.deleteEvent("E1"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ActivityStoreError::Case::database);
    EXPECT_EQ(error->operation(), "truncate deleted WAL data");
    EXPECT_EQ(error->code(), SQLITE_BUSY);
    EXPECT_TRUE(ActivityStore::isDeletionCleanupFailure(*error));
    EXPECT_EQ(DiagnosticFailure::classify(*error), DiagnosticFailure(DiagnosticFailure::Kind::storage, SQLITE_BUSY));
    // The deletion itself stays committed.
    EXPECT_FALSE(store.event("E1").has_value());
    EXPECT_EQ(store.historyRevision(), 1);
    EXPECT_GT(walSize(), 0);

    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(reader);
    store.deleteEvent("E2");
    EXPECT_EQ(walSize(), 0);
    EXPECT_EQ(store.historyRevision(), 2);
    EXPECT_FALSE(ActivityStore::isDeletionCleanupFailure(ActivityStoreError::database("delete", SQLITE_BUSY)));
}

TEST_F(ActivityStoreDeletion, AReadOnlyStoreRefusesEveryDeletion)
{
    store.append(storeEvent("E1", 1700000000));
    ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
    for (const auto& attempt : { std::function<void()>([&] { reader.deleteEvent("E1"); }),
                                 std::function<void()>([&] { reader.deleteAll(); }),
                                 std::function<void()>([&] { reader.prune(1800000000); }) }) {
        const auto error = storeError(attempt);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::readOnly());
    }
    EXPECT_TRUE(store.event("E1").has_value());
    const auto invalid = storeError([&] { store.prune(std::nan("")); });
    ASSERT_TRUE(invalid);
    EXPECT_EQ(*invalid, ActivityStoreError::invalidDate());
}

TEST_F(ActivityStoreDeletion, ACursorFromBeforeADeletionIsRefused)
{
    for (int i = 0; i < 4; ++i)
        store.append(storeEvent(QStringLiteral("E%1").arg(i), 1700000000 + i));
    const ActivityPage first = store.activityPage(0, 1800000000, std::nullopt, 2);
    ASSERT_TRUE(first.nextCursor().has_value());
    store.deleteEvent("E0");
    const auto error = storeError([&] { store.activityPage(0, 1800000000, first.nextCursor(), 2); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, ActivityStoreError::invalidCursor());
    // A new walk works.
    EXPECT_EQ(store.activityPage(0, 1800000000, std::nullopt, 2).events().size(), 2);
}
