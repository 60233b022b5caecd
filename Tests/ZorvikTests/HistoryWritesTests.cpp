#include "ActivityServiceTestSupport.h"

#include "AIResultStore.h"
#include "Appshot.h"
#include "Json.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

using namespace zorvik;
using namespace zorvik::test;

namespace {

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

ActivityEvent appshotEvent(const QString& id, Instant at, std::optional<qint64> width, std::optional<qint64> height)
{
    ActivityEvent event = storeEvent(id, at, ActivityKind::appshot);
    event.appshot = Appshot { width, height, std::nullopt, std::nullopt };
    event.content = ContentSnapshot(QStringLiteral("Quarterly report draft"), 14, false, ContentLimits::appshot);
    return event;
}

QJsonObject resultsFile(const QString& folder)
{
    QFile file(folder + "/results.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class HistoryWritesTest : public ActivityServiceTest {
protected:
    int eventCount(const QString& kind)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM activity_events WHERE kind = '%1'").arg(kind).toUtf8())
            .toInt();
    }

    /// A saved narrative citing `eventID` and a saved answer, at the current history revision.
    void saveResults(const QString& eventID)
    {
        const AIConfiguration configuration { AIBackend::cloud, "https://a.example", "m", false, true };
        const qint64 revision = service->store()->historyRevision();
        AIResultStore results(resultsFolder());
        results.save(SavedTimelineNarrative("1-1800", TimelineNarrative { "t", "b", { eventID }, {}, {} },
                                            { eventID }, clock->now(), revision, configuration, "en"));
        results.save(SavedAnswer { QUuid::createUuid(), "q", HistoryAnswer { "a", { eventID } }, clock->now(),
                                   clock->now() - 3600, clock->now(), configuration, revision, { eventID } });
    }
};

TEST_F(HistoryWritesTest, EventsAreStoredOnlyWhileRecordingIsOnAndNotPaused)
{
    defaults.setBool("recordingEnabled", true);
    makeService(false);
    // Before the history is open the event is dropped.
    recorder->emitEvent(storeEvent("E0", clock->now()));
    ASSERT_TRUE(waitUntil([this] { return service->store() != nullptr; }));
    ASSERT_TRUE(recorder->running);

    recorder->emitEvent(storeEvent("E1", clock->now()));
    service->togglePause();
    recorder->emitEvent(storeEvent("E2", clock->now()));
    service->togglePause();
    recorder->emitEvent(storeEvent("E3", clock->now()));
    service->disable();
    recorder->emitEvent(storeEvent("E4", clock->now()));
    // An excluded application is dropped by the controller's own policy.
    service->enable();
    service->setPolicy(CapturePolicy({ "org.gnome.TextEditor" }, true, true, true, {}));
    recorder->emitEvent(storeEvent("E5", clock->now()));
    settle();

    EXPECT_EQ(scalar("SELECT group_concat(id, ',') FROM (SELECT id FROM activity_events ORDER BY id)"), "E1,E3");
    EXPECT_TRUE(records(DiagnosticOperation::historyWrite).isEmpty());
}

TEST_F(HistoryWritesTest, EqualContentIsStoredOncePerDay)
{
    makeService();
    startRecording();
    const Instant morning = calendar.instant(2026, 5, 12, 9, 0);
    recorder->emitEvent(contentEvent("C1", morning, "Meeting notes: budget and hiring"));
    settle();
    posted.clear();
    recorder->emitEvent(contentEvent("C2", calendar.instant(2026, 5, 12, 17, 0), "Meeting notes: budget and hiring"));
    settle();
    EXPECT_FALSE(posted.contains("history")) << "a repeat posts nothing";
    recorder->emitEvent(contentEvent("C3", calendar.instant(2026, 5, 13, 8, 0), "Meeting notes: budget and hiring"));
    settle();
    EXPECT_EQ(scalar("SELECT group_concat(id, ',') FROM (SELECT id FROM activity_events ORDER BY id)"), "C1,C3");
    EXPECT_TRUE(posted.contains("history"));
}

TEST_F(HistoryWritesTest, AFailedEventWriteStopsRecordingAndKeepsItEnabled)
{
    makeService();
    startRecording();
    RawDatabase(databasePath())
        .exec("CREATE TRIGGER refuse BEFORE INSERT ON activity_events BEGIN SELECT RAISE(ABORT, 'full'); END");
    recorder->emitEvent(storeEvent("E1", clock->now()));
    settle();

    EXPECT_EQ(service->errorMessage(), "Couldn't save activity. Recording stopped to avoid losing history.");
    EXPECT_EQ(recorder->stops, QList<CaptureGapReason>({ CaptureGapReason::storageError }));
    EXPECT_TRUE(service->isEnabled());
    EXPECT_FALSE(service->isPaused());
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::unavailable);
    EXPECT_EQ(service->statusTitle(), "Needs attention");
    ASSERT_EQ(records(DiagnosticOperation::historyWrite).size(), 1);
    EXPECT_EQ(records(DiagnosticOperation::historyWrite).first().failure->kind, DiagnosticFailure::Kind::storage);
    const auto stops = records(DiagnosticOperation::recordingStop);
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops.first().failure, DiagnosticFailure(DiagnosticFailure::Kind::storage));
    // The span ended with the storage error.
    EXPECT_EQ(scalar("SELECT end_reason FROM capture_spans"), "storageError");

    // A pause and resume starts the recorder again and clears the error.
    RawDatabase(databasePath()).exec("DROP TRIGGER refuse");
    service->togglePause();
    service->togglePause();
    EXPECT_TRUE(recorder->running);
    EXPECT_FALSE(service->errorMessage().has_value());
}

TEST_F(HistoryWritesTest, CaptureSpansFollowTheRecorderAndTheHeartbeatExtendsTheOpenOne)
{
    makeService();
    const Instant start = clock->now();
    startRecording();
    scheduler->advance(150);
    settle();
    EXPECT_DOUBLE_EQ(scalar("SELECT ended_at FROM capture_spans").toDouble(), start + 120);

    // Stop then start at once: one heartbeat remains.
    recorder->stop(CaptureGapReason::sleep);
    recorder->start();
    EXPECT_EQ(scheduler->pendingCount(), 1);
    scheduler->advance(60);
    service->shutdown();
    EXPECT_EQ(scalar("SELECT group_concat(end_reason, ',') FROM (SELECT end_reason FROM capture_spans ORDER BY id)"),
              "sleep,quit");
    EXPECT_DOUBLE_EQ(scalar("SELECT max(ended_at) FROM capture_spans").toDouble(), start + 210);
}

TEST_F(HistoryWritesTest, ShutdownReturnsOnlyWhenEveryQueuedWriteIsInTheFile)
{
    makeService();
    startRecording();
    for (int i = 0; i < 100; ++i)
        recorder->emitEvent(storeEvent(QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')), clock->now() + i));
    service->shutdown();

    // A second connection, opened read-only as another process would.
    ActivityStore reader(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readOnly);
    EXPECT_EQ(reader.events(clock->now(), calendar, 1000).size(), 100);
    EXPECT_EQ(scalar("SELECT end_reason FROM capture_spans"), "quit");
    EXPECT_EQ(records(DiagnosticOperation::recordingStop).size(), 1);
}

TEST_F(HistoryWritesTest, MomentsAreStoredWithATrimmedNoteWhateverTheRecordingSwitch)
{
    makeService();
    const ActivityContext manual { "zorvik.manual", "Personal note", std::nullopt, std::nullopt };
    const ActivityContext excluded { "org.keepassxc.KeePassXC", "KeePassXC", std::nullopt, std::nullopt };
    service->saveMoment(manual, "  Call the bank about the card \n");
    service->saveMoment(manual, " \n\t ");
    service->saveMoment(excluded, "hidden");
    settle();

    ActivityStore reader(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readOnly);
    const QList<ActivityEvent> moments = reader.events(clock->now(), calendar, 10, ActivityKind::moment);
    ASSERT_EQ(moments.size(), 2);
    QStringList notes;
    for (const ActivityEvent& moment : moments) {
        notes.append(*moment.note);
        EXPECT_EQ(moment.context, manual);
        EXPECT_EQ(moment.count, 1);
    }
    notes.sort();
    EXPECT_EQ(notes, QStringList({ "", "Call the bank about the card" }));
    EXPECT_EQ(records(DiagnosticOperation::momentSave).size(), 2);
    EXPECT_EQ(posted.count("history"), 3) << "the opening and two moments";
}

TEST_F(HistoryWritesTest, AppshotsSaveTheirImageAndDeletingOneRemovesItAndTheResultsThatCiteIt)
{
    makeService();
    std::optional<ActivityEvent> saved;
    bool answered = false;
    service->saveAppshot(appshotEvent("S1", clock->now(), 64, 48), jpeg(64, 48), [&](auto event) {
        answered = true;
        saved = event;
    });
    EXPECT_FALSE(answered) << "answered later, on the main thread";
    settle();
    ASSERT_TRUE(saved.has_value());
    const std::optional<QUrl> imageURL = service->appshotImageURL(*saved);
    ASSERT_TRUE(imageURL.has_value());
    const QString imagePath = imageURL->toLocalFile();
    EXPECT_TRUE(QImage(imagePath).size() == QSize(64, 48));
    EXPECT_EQ(permissions(imagePath), 0600u);
    EXPECT_EQ(records(DiagnosticOperation::appshotSave).last().flag, true);

    // Without image sizes the bytes are not stored.
    std::optional<ActivityEvent> textOnly;
    service->saveAppshot(appshotEvent("S2", clock->now(), std::nullopt, 48), jpeg(64, 48),
                         [&](auto event) { textOnly = event; });
    settle();
    ASSERT_TRUE(textOnly.has_value());
    EXPECT_FALSE(service->appshotImageURL(*textOnly).has_value());
    EXPECT_FALSE(QFile::exists(QFileInfo(imagePath).absolutePath() + "/S2.jpg"));
    EXPECT_EQ(records(DiagnosticOperation::appshotSave).last().flag, false);

    saveResults("S1");
    posted.clear();
    service->deleteEvent(*saved);
    settle();

    EXPECT_EQ(posted, QStringList({ "delete S1", "change", "history" }));
    EXPECT_FALSE(QFile::exists(imagePath));
    EXPECT_EQ(eventCount("appshot"), 1);
    const QJsonObject results = resultsFile(resultsFolder());
    EXPECT_TRUE(results.value("timeline").toArray().isEmpty());
    EXPECT_EQ(results.value("answers").toArray().size(), 1) << "saved answers stay";
    EXPECT_FALSE(service->errorMessage().has_value());
    EXPECT_EQ(records(DiagnosticOperation::historyDelete).last().outcome, DiagnosticOutcome::succeeded);

    // The same event again: nothing changed, nothing posted, no error.
    posted.clear();
    service->deleteEvent(*saved);
    settle();
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(service->errorMessage().has_value());
}

TEST_F(HistoryWritesTest, ClearingWhileRecordingEndsTheSpanFirstAndStaysPaused)
{
    makeService();
    startRecording();
    recorder->emitEvent(storeEvent("E1", clock->now()));
    settle();
    // A log of span ends and event deletions, in the order they reach the file.
    RawDatabase audit(databasePath());
    audit.exec("CREATE TABLE audit (seq INTEGER PRIMARY KEY, what TEXT)");
    audit.exec("CREATE TRIGGER span_end AFTER UPDATE OF end_reason ON capture_spans "
               "BEGIN INSERT INTO audit (what) VALUES ('end ' || NEW.end_reason); END");
    audit.exec("CREATE TRIGGER event_gone AFTER DELETE ON activity_events "
               "BEGIN INSERT INTO audit (what) VALUES ('delete ' || OLD.id); END");
    saveResults("E1");
    posted.clear();

    service->clearHistory();
    EXPECT_TRUE(service->isPaused());
    EXPECT_EQ(defaults.boolean("recordingPaused"), true);
    settle();

    EXPECT_EQ(audit.scalar("SELECT group_concat(what, ',') FROM (SELECT what FROM audit ORDER BY seq)"),
              "end paused,delete E1");
    EXPECT_EQ(eventCount("window_changed"), 0);
    const qsizetype deletion = posted.indexOf("delete all");
    ASSERT_GE(deletion, 0);
    EXPECT_EQ(posted.mid(deletion), QStringList({ "delete all", "change", "history" }));
    EXPECT_TRUE(resultsFile(resultsFolder()).value("timeline").toArray().isEmpty());
    EXPECT_TRUE(service->isPaused());

    // An empty history is cleared again: both notices all the same.
    posted.clear();
    service->clearHistory();
    settle();
    EXPECT_EQ(posted, QStringList({ "delete all", "change", "history" }));
}

TEST_F(HistoryWritesTest, AFailedCleanupLeavesTheDeletionStandingAndSaysSo)
{
    makeService();
    service->saveMoment({ "zorvik.manual", "Personal note", std::nullopt, std::nullopt }, "first");
    service->saveMoment({ "zorvik.manual", "Personal note", std::nullopt, std::nullopt }, "second");
    settle();
    ActivityStore reader(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readOnly);
    const QList<ActivityEvent> moments = reader.events(clock->now(), calendar, 10);
    ASSERT_EQ(moments.size(), 2);

    // The saved results cannot be cleaned: a file stands where their folder should be.
    QDir(resultsFolder()).removeRecursively();
    QFile blocker(resultsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    posted.clear();
    service->deleteEvent(moments.at(0));
    settle();
    EXPECT_EQ(posted, QStringList({ "delete " + moments.at(0).id, "change", "history" }));
    EXPECT_EQ(service->errorMessage(), "Event deletion or result cleanup needs attention.");
    EXPECT_EQ(records(DiagnosticOperation::historyCacheCleanup).last().outcome, DiagnosticOutcome::failed);
    QFile::remove(resultsFolder());

    // A reader keeps the WAL from being emptied: the deletion is committed all the same.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &holder, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN; SELECT count(*) FROM activity_events;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    posted.clear();
    service->clearHistory();
    settle();
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(holder);
    EXPECT_EQ(posted, QStringList({ "delete all", "change", "history" }));
    EXPECT_EQ(service->errorMessage(), "History or AI result cleanup needs attention.");
    EXPECT_EQ(eventCount("moment"), 0);
    const DiagnosticRecord clear = records(DiagnosticOperation::historyClear).last();
    EXPECT_EQ(clear.outcome, DiagnosticOutcome::failed);
    EXPECT_EQ(clear.failure->kind, DiagnosticFailure::Kind::storage);
}
