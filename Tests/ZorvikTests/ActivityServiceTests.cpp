#include "ActivityServiceTestSupport.h"

#include "AIResultStore.h"
#include "L10n.h"

#include <QJsonArray>

#include <QSettings>

using namespace zorvik;
using namespace zorvik::test;

namespace {

ActivityEvent windowEvent(const QString& id, Instant at, const QString& app = QStringLiteral("org.gnome.TextEditor"))
{
    return storeEvent(id, at, ActivityKind::windowChanged, app);
}

} // namespace

TEST_F(ActivityServiceTest, AbsentAndUnusableDefaultsReadAsTheirDefaultValues)
{
    defaults.setString("appshotsEnabled", "maybe");
    defaults.setString("appshotShortcut", "keys:shift:12");
    defaults.setString("captureWindowTitles", "12");
    defaults.setBool("electronAccessibility", true);
    makeService();

    // First run: both capture keys written; the rest read with their absent values.
    EXPECT_EQ(defaults.boolean("captureAppContent"), true);
    EXPECT_EQ(defaults.boolean("includeBrowsers"), true);
    EXPECT_FALSE(service->isEnabled());
    EXPECT_FALSE(service->isPaused());
    EXPECT_TRUE(service->appshotsEnabled());
    EXPECT_EQ(service->appshotShortcut().rawValue(), "pair:option");
    EXPECT_EQ(service->policy(), CapturePolicy({}, true, true, true, {}));
    EXPECT_TRUE(recorder->readsElectronApps);
    EXPECT_EQ(*service->databaseURL(), QUrl::fromLocalFile(databasePath()));
    ASSERT_TRUE(service->maskingStore().has_value());
}

TEST_F(ActivityServiceTest, AStoredFalseContentSwitchIsNotAFirstRun)
{
    defaults.setBool("captureAppContent", false);
    makeService();
    EXPECT_EQ(defaults.boolean("captureAppContent"), false);
    EXPECT_FALSE(defaults.contains("includeBrowsers"));
    EXPECT_FALSE(service->policy().includeBrowsers);
    EXPECT_FALSE(service->policy().captureAppContent);
}

TEST_F(ActivityServiceTest, PreviewAndNoBackgroundWorkTouchNoHistoryAndWriteNoDefaults)
{
    makeService(false, true, true);
    EXPECT_FALSE(defaults.contains("captureAppContent"));
    EXPECT_FALSE(service->databaseURL().has_value());
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::recording);
    EXPECT_EQ(service->statusTitle(), "Design preview");
    EXPECT_FALSE(recorder->onEvent);
    service->openHistory();
    EXPECT_FALSE(service->isLoading());
    std::optional<std::optional<ActivityEvent>> answer;
    service->saveAppshot(windowEvent("A1", clock->now()), std::nullopt, [&](auto event) { answer = event; });
    ASSERT_TRUE(answer.has_value()) << "answered before returning";
    EXPECT_FALSE(answer->has_value());
    EXPECT_FALSE(QFile::exists(databasePath()));

    service.reset();
    makeService(true, false, false);
    EXPECT_FALSE(defaults.contains("captureAppContent"));
    service->enable();
    EXPECT_FALSE(service->isEnabled());
    EXPECT_FALSE(defaults.contains("recordingEnabled"));
}

TEST_F(ActivityServiceTest, PolicyAssignmentWritesEveryKeySortedAndRecordsOnlyARealChange)
{
    makeService();
    const CapturePolicy changed({ "org.b", "org.a" }, false, false, true, { "org.z", "org.c" });
    posted.clear();
    service->setPolicy(changed);
    service->setPolicy(changed);
    EXPECT_EQ(defaults.value("excludedApplicationIDs").toStringList(), QStringList({ "org.a", "org.b" }));
    EXPECT_EQ(defaults.value("contentExcludedApplicationIDs").toStringList(), QStringList({ "org.c", "org.z" }));
    EXPECT_EQ(defaults.boolean("includeBrowsers"), false);
    EXPECT_EQ(defaults.boolean("captureWindowTitles"), false);
    EXPECT_EQ(recorder->policy(), changed);
    EXPECT_EQ(recorder->policyAssignments, 2);
    EXPECT_EQ(posted.count("change"), 2);
    EXPECT_EQ(records(DiagnosticOperation::capturePolicyChange).size(), 1);

    // A second controller reads the same policy back.
    service.reset();
    makeService();
    EXPECT_EQ(service->policy(), changed);
}

TEST_F(ActivityServiceTest, AppshotSettingsWriteOnlyChangesAndTheDefaultShortcutRemovesItsKey)
{
    makeService();
    posted.clear();
    service->setAppshotShortcut(AppshotShortcut::defaultShortcut());
    service->setAppshotsEnabled(true);
    EXPECT_TRUE(posted.isEmpty());

    const auto keys = AppshotShortcut::fromRawValue("keys:command,shift:12");
    ASSERT_TRUE(keys.has_value());
    service->setAppshotShortcut(*keys);
    EXPECT_EQ(defaults.string("appshotShortcut"), "keys:shift,command:12");
    service->setAppshotShortcut(AppshotShortcut::defaultShortcut());
    EXPECT_FALSE(defaults.contains("appshotShortcut"));
    service->setAppshotsEnabled(false);
    EXPECT_EQ(defaults.boolean("appshotsEnabled"), false);
    EXPECT_EQ(posted.count("change"), 3);
}

TEST_F(ActivityServiceTest, ShortcutRawValues)
{
    for (const char* invalid : { "keys::12", "keys:shift:12", "keys:command,command:12", "keys:command:55",
                                 "keys:command:200", "pair:fn", "pair", "keys:command:", "keys:command:1:2",
                                 "keys:command:+1" })
        EXPECT_FALSE(AppshotShortcut::fromRawValue(invalid).has_value()) << invalid;
    for (const auto& [raw, stored] : { std::pair { "keys:command,shift:12", "keys:shift,command:12" },
                                       std::pair { "keys:control,option:0", "keys:control,option:0" },
                                       std::pair { "keys:,command,:1", "keys:command:1" },
                                       std::pair { "pair:shift", "pair:shift" } }) {
        const auto shortcut = AppshotShortcut::fromRawValue(raw);
        ASSERT_TRUE(shortcut.has_value()) << raw;
        EXPECT_EQ(shortcut->rawValue(), stored);
    }
}

TEST_F(ActivityServiceTest, IndicatorAndTitleFollowSwitchesTrustAndErrors)
{
    makeService();
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::paused);
    EXPECT_EQ(service->statusTitle(), "Recording is off");

    recorder->onStatusChange(QStringLiteral("Recording — app and window changes"));
    service->enable();
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::recording);
    EXPECT_EQ(service->statusTitle(), "Recording — app and window changes");

    service->togglePause();
    EXPECT_EQ(recorder->stops.last(), CaptureGapReason::paused);
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::paused);
    EXPECT_EQ(service->statusTitle(), "Paused");
    EXPECT_EQ(defaults.boolean("recordingPaused"), true);

    recorder->trusted = false;
    service->togglePause();
    EXPECT_FALSE(recorder->running);
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::unavailable);
    EXPECT_EQ(service->statusTitle(), "Accessibility permission needed");

    recorder->trusted = true;
    service->refreshPermissions();
    EXPECT_TRUE(recorder->running);
    recorder->trusted = false;
    service->refreshPermissions();
    EXPECT_EQ(recorder->stops.last(), CaptureGapReason::permissionMissing);

    // One record for the first check and one for each change of trust.
    QList<bool> checks;
    for (const DiagnosticRecord& record : records(DiagnosticOperation::permissionCheck))
        checks.append(*record.flag);
    EXPECT_EQ(checks, QList<bool>({ true, false, true, false }));
    const auto stops = records(DiagnosticOperation::recordingStop);
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(stops.last().failure->kind, DiagnosticFailure::Kind::permission);

    service->disable();
    EXPECT_EQ(recorder->stops.last(), CaptureGapReason::stopped);
    EXPECT_EQ(defaults.boolean("recordingEnabled"), false);
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::unavailable);
}

TEST_F(ActivityServiceTest, EnablingBeforeTheHistoryOpensDoesNothing)
{
    makeService(false);
    ASSERT_TRUE(service->isLoading());
    EXPECT_EQ(service->statusTitle(), "Opening local history…");
    posted.clear();
    service->enable();
    EXPECT_FALSE(defaults.contains("recordingEnabled"));
    EXPECT_TRUE(posted.isEmpty());
    service->openHistory();
    ASSERT_TRUE(waitUntil([this] { return service->store() != nullptr; }));
    EXPECT_EQ(records(DiagnosticOperation::historyOpen).size(), 2) << "started and succeeded, one opening";
    EXPECT_TRUE(posted.contains("history"));
}

TEST_F(ActivityServiceTest, ARecordedEnabledSwitchStartsRecordingOnceTheHistoryOpens)
{
    defaults.setBool("recordingEnabled", true);
    makeService();
    EXPECT_TRUE(recorder->running);
    const auto starts = records(DiagnosticOperation::recordingStart);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().outcome, DiagnosticOutcome::succeeded);
}

TEST_F(ActivityServiceTest, WithoutARecorderTheStatusSaysRecordingCannotRun)
{
    defaults.setBool("recordingEnabled", true);
    ActivityService::Dependencies dependencies;
    dependencies.scheduler = scheduler;
    service = std::make_unique<ActivityService>(false, defaults, QUrl::fromLocalFile(databasePath()), log, true,
                                                dependencies);
    ASSERT_TRUE(waitUntil([this] { return service->store() != nullptr; }));
    EXPECT_FALSE(service->recorder().isRunning());
    EXPECT_EQ(service->recordingIndicator(), RecordingIndicator::unavailable);
    EXPECT_EQ(service->statusTitle(), "Accessibility permission needed");
    service->enable();
    EXPECT_FALSE(service->recorder().isRunning());
    EXPECT_EQ(records(DiagnosticOperation::recordingStart).last().outcome, DiagnosticOutcome::failed);
}

TEST_F(ActivityServiceTest, AFailedOpeningShowsTheErrorAndARetryOpensWithANewOperation)
{
    // A folder where the database file should be.
    QDir().mkpath(databasePath());
    makeService(false);
    ASSERT_TRUE(waitUntil([this] { return !service->isLoading(); }));
    EXPECT_EQ(service->errorMessage(), "Couldn't open local history. Retry to open it again.");
    EXPECT_EQ(service->statusTitle(), "Needs attention");
    EXPECT_EQ(service->store(), nullptr);

    QDir(databasePath()).removeRecursively();
    service->openHistory();
    EXPECT_FALSE(service->errorMessage().has_value());
    ASSERT_TRUE(waitUntil([this] { return service->store() != nullptr; }));
    const auto opens = records(DiagnosticOperation::historyOpen);
    ASSERT_EQ(opens.size(), 4);
    EXPECT_EQ(opens.at(1).outcome, DiagnosticOutcome::failed);
    EXPECT_EQ(opens.at(0).operationID, opens.at(1).operationID);
    EXPECT_EQ(opens.at(3).outcome, DiagnosticOutcome::succeeded);
    EXPECT_NE(opens.at(1).operationID, opens.at(3).operationID);
}

TEST_F(ActivityServiceTest, ShutdownDuringTheOpeningCancelsItAndKeepsNoStore)
{
    makeService(false);
    service->shutdown();
    EXPECT_FALSE(waitUntil([this] { return service->store() != nullptr; }, 300));
    const auto opens = records(DiagnosticOperation::historyOpen);
    ASSERT_EQ(opens.size(), 2);
    EXPECT_EQ(opens.at(1).outcome, DiagnosticOutcome::cancelled);
    service->openHistory();
    EXPECT_EQ(records(DiagnosticOperation::historyOpen).size(), 2) << "no new opening after shut-down";
}

TEST_F(ActivityServiceTest, ContentStatusesArePublishedAtMostOnceASecond)
{
    makeService();
    const ContentCaptureDiagnostic diagnostic { "org.gnome.TextEditor", "Text Editor", "Captured", 120, 9, true, 0 };
    service->setAppshotsEnabled(false);
    posted.clear();

    scheduler->advance(0.3);
    recorder->onContentStatus(diagnostic);
    recorder->onContentStatus(diagnostic);
    EXPECT_TRUE(posted.isEmpty());
    scheduler->advance(0.69);
    EXPECT_TRUE(posted.isEmpty());
    scheduler->advance(0.02);
    EXPECT_EQ(posted, QStringList({ "change" }));

    // An unthrottled change in between posts at once and absorbs the delayed one.
    posted.clear();
    scheduler->advance(0.5);
    recorder->onContentStatus(diagnostic);
    service->setAppshotsEnabled(true);
    EXPECT_EQ(posted, QStringList({ "change" }));
    scheduler->advance(2);
    EXPECT_EQ(posted, QStringList({ "change" }));

    // One capture record per minute of uptime.
    uptime->advance(59);
    recorder->onContentStatus(diagnostic);
    uptime->advance(1);
    recorder->onContentStatus(diagnostic);
    const auto reads = records(DiagnosticOperation::captureRead);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads.first().count, 120);
    EXPECT_EQ(reads.first().flag, true);
}

TEST_F(ActivityServiceTest, OpeningDropsSavedResultsOfAnotherHistory)
{
    const AIConfiguration configuration { AIBackend::cloud, "https://a.example", "m", false, true };
    AIResultStore(resultsFolder())
        .save(SavedTimelineNarrative("1-1800", TimelineNarrative { "t", "b", {}, {}, {} }, {}, clock->now(), 99,
                                     configuration, "en"));
    makeService();
    ASSERT_TRUE(waitUntil([this] { return !records(DiagnosticOperation::historyCacheCleanup).isEmpty(); }));
    EXPECT_EQ(records(DiagnosticOperation::historyCacheCleanup).first().outcome, DiagnosticOutcome::succeeded);
    QFile file(resultsFolder() + "/results.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).object().value("timeline").toArray().isEmpty());
}
