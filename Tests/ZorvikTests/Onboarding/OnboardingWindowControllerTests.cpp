#include "Onboarding/OnboardingProgressSegments.h"
#include "Onboarding/OnboardingView.h"
#include "ActivityServiceTestSupport.h"
#include "FakeModelServer.h"

#include "AICredentialStoring.h"
#include "AIError.h"
#include "AI/AIService.h"
#include "MCPAccessStore.h"
#include "MCPClientBeaconStore.h"
#include "Onboarding/OnboardingStatusLine.h"

#include "Onboarding/OnboardingDoneDemo.h"
#include "Onboarding/OnboardingModelForm.h"
#include "Onboarding/OnboardingPermissionCard.h"
#include "Onboarding/OnboardingView.h"
#include "Onboarding/OnboardingWindowController.h"
#include "../Fakes/MemoryCredentials.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

/// A controller over a real recording controller, a fake trust source, the
/// fixture's manual clock and a hand-run list of delayed work.
class OnboardingControllerTest : public ActivityServiceTest {
protected:
    ~OnboardingControllerTest() override { controller.reset(); }

    OnboardingWindowController& make(OnboardingStep step, bool snapshot = false)
    {
        if (!service)
            makeService();
        OnboardingWindowController::Dependencies dependencies;
        dependencies.clock = clock;
        dependencies.accessibility.isGranted = [this] { return accessibilityGranted; };
        dependencies.accessibility.request = [this] {
            ++accessibilityRequests;
            return requestReachesDesktop;
        };
        dependencies.screenRecording.isGranted = [this] { return screenGranted; };
        dependencies.after = [this](double seconds, std::function<void()> work) {
            delayed.append({ clock->now() + seconds, std::move(work) });
        };
        dependencies.relaunch = [this] { ++relaunches; };
        dependencies.isRecorderRunning = [this] { return recorderRunning; };
        dependencies.defaults = defaults;
        controller = std::make_unique<OnboardingWindowController>(*service, ai.get(), nullptr, step, snapshot,
                                                                  dependencies);
        controller->onFinish = [this](bool completed, bool openingSettings) {
            finishes.append({ completed, openingSettings });
        };
        return *controller;
    }

    /// Advances the clock and runs the delayed work that came due.
    void advance(double seconds)
    {
        clock->advance(seconds);
        QList<std::pair<Instant, std::function<void()>>> due;
        for (qsizetype i = delayed.size() - 1; i >= 0; --i) {
            if (delayed[i].first <= clock->now()) {
                due.prepend(delayed[i]);
                delayed.removeAt(i);
            }
        }
        for (auto& [at, work] : due)
            work();
    }

    QString primaryTitle() const { return controller->view().primaryButton()->text(); }
    QString secondaryTitle() const
    {
        QPushButton* secondary = controller->view().secondaryButton();
        return secondary ? secondary->text() : QString();
    }

    bool accessibilityGranted = false;
    bool requestReachesDesktop = true;
    bool screenGranted = false;
    bool recorderRunning = false;
    int accessibilityRequests = 0;
    int relaunches = 0;
    QList<std::pair<Instant, std::function<void()>>> delayed;
    QList<std::pair<bool, bool>> finishes;
    std::unique_ptr<AIService> ai;
    std::unique_ptr<OnboardingWindowController> controller;
};

enum class Action { primary, secondary, back, cancel };

TEST_F(OnboardingControllerTest, ButtonsAndEscapeMoveBetweenSteps)
{
    using S = OnboardingStep;
    struct Case {
        S from;
        Action action;
        S to;
    };
    const Case cases[] = {
        { S::welcome, Action::primary, S::permission },     { S::welcome, Action::secondary, S::welcome },
        { S::welcome, Action::back, S::welcome },           { S::permission, Action::secondary, S::capture },
        { S::permission, Action::back, S::welcome },        { S::permission, Action::cancel, S::welcome },
        { S::screenRecording, Action::secondary, S::capture }, { S::screenRecording, Action::cancel, S::permission },
        { S::capture, Action::primary, S::agent },          { S::capture, Action::secondary, S::capture },
        { S::capture, Action::back, S::screenRecording },   { S::agent, Action::primary, S::model },
        { S::agent, Action::cancel, S::capture },           { S::model, Action::primary, S::done },
        { S::model, Action::secondary, S::done },           { S::model, Action::back, S::agent },
        { S::done, Action::cancel, S::model },
    };
    makeService();
    for (const Case& c : cases) {
        OnboardingWindowController& onboarding = make(c.from);
        switch (c.action) {
        case Action::primary: onboarding.primary(); break;
        case Action::secondary: onboarding.secondary(); break;
        case Action::back: onboarding.back(); break;
        case Action::cancel: onboarding.cancel(); break;
        }
        EXPECT_EQ(onboarding.step(), c.to) << onboardingStepName(c.from).toStdString() << " action " << int(c.action);
        EXPECT_TRUE(finishes.isEmpty());
    }
}

TEST_F(OnboardingControllerTest, WindowImagesNeedNoStepWhereTheyNeedNoPermission)
{
    screenGranted = true;
    accessibilityGranted = true;
    OnboardingWindowController& onboarding = make(OnboardingStep::permission);
    EXPECT_EQ(onboarding.view().progress()->accessibleValue(), "Step 2 of 6");
    onboarding.primary();
    EXPECT_EQ(onboarding.step(), OnboardingStep::capture);
    // The passed-over step has no segment: capture follows permission.
    EXPECT_EQ(onboarding.view().progress()->accessibleValue(), "Step 3 of 6");
    onboarding.back();
    EXPECT_EQ(onboarding.step(), OnboardingStep::permission);
}

// A snapshot is drawn on no display: it shows the steps the live window shows
// in the session it is taken in, so on X11 no window-image step either.
TEST_F(OnboardingControllerTest, ASnapshotShowsTheStepsOfTheSessionsLiveWindow)
{
    makeService();
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    for (const auto& [type, steps] : { std::pair { "x11", 6 }, std::pair { "wayland", 7 } }) {
        SCOPED_TRACE(type);
        qputenv("XDG_SESSION_TYPE", type);
        // The window-image permission as the app itself decides it.
        OnboardingWindowController::Dependencies dependencies;
        dependencies.accessibility.isGranted = [] { return false; };
        dependencies.accessibility.request = [] { return false; };
        dependencies.defaults = defaults;
        OnboardingWindowController snapshot(*service, nullptr, nullptr, OnboardingStep::welcome, true, dependencies);
        EXPECT_EQ(snapshot.view().progress()->total(), steps);
    }
    if (session.isEmpty())
        qunsetenv("XDG_SESSION_TYPE");
    else
        qputenv("XDG_SESSION_TYPE", session);
    if (!display.isEmpty())
        qputenv("WAYLAND_DISPLAY", display);
    // A live window follows its own display server, whatever the session says.
    EXPECT_TRUE(OnboardingWindowController::windowImagesNeedNoPermission(QStringLiteral("xcb"), true));
    EXPECT_FALSE(OnboardingWindowController::windowImagesNeedNoPermission(QStringLiteral("wayland"), false));
}

TEST_F(OnboardingControllerTest, EscapeOnTheCoverAndTheCloseButtonEachFinishOnce)
{
    OnboardingWindowController& onboarding = make(OnboardingStep::welcome);
    onboarding.present(false);
    QTest::keyClick(&onboarding.view(), Qt::Key_Escape);
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_EQ(finishes[0], std::make_pair(false, false));
    EXPECT_EQ(defaults.number(QStringLiteral("onboardingVersion")), 2.0);
    EXPECT_FALSE(onboarding.window()->isVisible());
    onboarding.cancel();
    onboarding.window()->close();
    EXPECT_EQ(finishes.size(), 1);

    finishes.clear();
    defaults.setNumber(QStringLiteral("onboardingVersion"), 1);
    OnboardingWindowController& closed = make(OnboardingStep::agent);
    closed.present(false);
    closed.window()->close();
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_EQ(finishes[0], std::make_pair(false, false));
    EXPECT_EQ(defaults.number(QStringLiteral("onboardingVersion")), 2.0);
    closed.primary();
    EXPECT_EQ(finishes.size(), 1);
}

TEST_F(OnboardingControllerTest, TheDonePageFollowsTheRecorder)
{
    OnboardingWindowController& off = make(OnboardingStep::done);
    EXPECT_EQ(primaryTitle(), "Open Settings");
    EXPECT_EQ(secondaryTitle(), "Done");
    off.primary();
    EXPECT_EQ(finishes.value(0), std::make_pair(true, true));

    finishes.clear();
    make(OnboardingStep::done).secondary();
    EXPECT_EQ(finishes.value(0), std::make_pair(true, false));

    finishes.clear();
    recorderRunning = true;
    OnboardingWindowController& running = make(OnboardingStep::done);
    EXPECT_EQ(controller->view().titleLabel()->text(), "You're all set");
    EXPECT_EQ(controller->view().secondaryButton(), nullptr);
    EXPECT_EQ(running.summary().value(0), (OnboardingDoneDemo::Item { "Activity recording", "On", true }));
    running.primary();
    EXPECT_EQ(finishes.value(0), std::make_pair(true, false));
}

TEST_F(OnboardingControllerTest, RecordingSwitchedOnButNotRunningAsksForARestart)
{
    makeService();
    service->enable();
    ASSERT_TRUE(service->isEnabled());
    OnboardingWindowController& onboarding = make(OnboardingStep::done);
    EXPECT_EQ(controller->view().titleLabel()->text(), "Restart to start recording");
    EXPECT_EQ(primaryTitle(), "Done");
    EXPECT_EQ(onboarding.summary().value(0), (OnboardingDoneDemo::Item { "Activity recording", "After restart", false }));
    EXPECT_EQ(onboarding.doneDemo().items(), onboarding.summary());
    onboarding.primary();
    EXPECT_EQ(finishes.value(0), std::make_pair(true, false));
}

TEST_F(OnboardingControllerTest, APermissionThatDoesNotArriveOffersTheRelaunchAfterTwelveSeconds)
{
    OnboardingWindowController& onboarding = make(OnboardingStep::permission);
    EXPECT_EQ(secondaryTitle(), "Later");
    onboarding.primary();
    EXPECT_EQ(accessibilityRequests, 1);
    EXPECT_TRUE(onboarding.handoff().isWaiting());
    EXPECT_TRUE(onboarding.permissionCard().isWaiting());

    // Exactly 12 s is not overdue: the press asks again.
    advance(12);
    EXPECT_FALSE(onboarding.handoff().isOverdue());
    onboarding.primary();
    EXPECT_EQ(accessibilityRequests, 2);
    EXPECT_EQ(relaunches, 0);

    // The re-render 13 s after that begin turns the button into the relaunch.
    advance(12.5);
    EXPECT_TRUE(onboarding.handoff().isOverdue());
    advance(0.5);
    EXPECT_EQ(primaryTitle(), "Relaunch Zorvik");
    onboarding.primary();
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(accessibilityRequests, 2);
    EXPECT_TRUE(service->isEnabled());
}

TEST_F(OnboardingControllerTest, ARequestThatNeverReachedTheDesktopIsNeverOverdue)
{
    requestReachesDesktop = false;
    OnboardingWindowController& onboarding = make(OnboardingStep::permission);
    onboarding.primary();
    advance(60);
    EXPECT_FALSE(onboarding.handoff().isOverdue());
    EXPECT_NE(primaryTitle(), "Relaunch Zorvik");
}

TEST_F(OnboardingControllerTest, AGrantTurnsRecordingOnAndGoingBackCancelsTheAdvance)
{
    OnboardingWindowController& onboarding = make(OnboardingStep::permission);
    onboarding.primary();
    accessibilityGranted = true;
    ASSERT_TRUE(waitUntil([&] { return !onboarding.handoff().isWaiting(); }));
    EXPECT_TRUE(onboarding.permissionCard().isGranted());
    EXPECT_TRUE(service->isEnabled());
    EXPECT_EQ(onboarding.step(), OnboardingStep::permission);
    onboarding.back();
    advance(1);
    EXPECT_EQ(onboarding.step(), OnboardingStep::welcome);

    // Left alone, the step moves on 0.9 s after the grant.
    accessibilityGranted = false;
    OnboardingWindowController& waiting = make(OnboardingStep::permission);
    waiting.primary();
    accessibilityGranted = true;
    ASSERT_TRUE(waitUntil([&] { return !waiting.handoff().isWaiting(); }));
    advance(0.8);
    EXPECT_EQ(waiting.step(), OnboardingStep::permission);
    advance(0.15);
    EXPECT_EQ(waiting.step(), OnboardingStep::screenRecording);
}

TEST_F(OnboardingControllerTest, RecordingWaitsForTheHistoryToOpen)
{
    makeService(false);
    accessibilityGranted = true;
    OnboardingWindowController& onboarding = make(OnboardingStep::permission);
    onboarding.primary();
    EXPECT_EQ(onboarding.step(), OnboardingStep::screenRecording);
    ASSERT_TRUE(waitUntil([&] { return service->isEnabled(); }));
}

TEST_F(OnboardingControllerTest, SnapshotsNeitherAskNorWatch)
{
    OnboardingWindowController& onboarding = make(OnboardingStep::permission, true);
    onboarding.primary();
    EXPECT_EQ(accessibilityRequests, 0);
    EXPECT_EQ(onboarding.step(), OnboardingStep::permission);
    OnboardingWindowController& model = make(OnboardingStep::model, true);
    model.primary();
    EXPECT_EQ(model.step(), OnboardingStep::done);
    EXPECT_EQ(model.summary().value(3).value, "Not set");
}

TEST_F(OnboardingControllerTest, ConnectingTheModelTestsTheEndpointAndSavesOnlyWhatAnswered)
{
    makeService();
    auto credentials = std::make_shared<MemoryCredentials>();
    AIService::Dependencies aiDependencies;
    aiDependencies.clock = clock;
    ai = std::make_unique<AIService>(*service, defaults, credentials, log, aiDependencies);
    FakeModelServer endpoint;

    struct Row {
        const char* name;
        FakeReply reply;
        OnboardingStatusKind kind;
        bool saved;
    };
    const Row rows[] = {
        { "refused key", FakeReply::withStatus(401), OnboardingStatusKind::failure, false },
        { "server error", FakeReply::withStatus(500), OnboardingStatusKind::failure, false },
        { "answer", FakeReply::completion(QStringLiteral("Hello")), OnboardingStatusKind::success, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OnboardingWindowController& onboarding = make(OnboardingStep::model);
        OnboardingModelForm& form = onboarding.modelForm();
        form.baseURLField()->setText(endpoint.baseURL() + "/");
        form.modelField()->setText(QStringLiteral("local-model"));
        form.apiKeyField()->setText(QStringLiteral(" sk-onboarding-7f3 "));
        const int before = endpoint.requestCount();
        endpoint.enqueue(row.reply);
        onboarding.primary();
        EXPECT_TRUE(form.isWorking());
        EXPECT_EQ(form.status()->kind(), OnboardingStatusKind::working);
        onboarding.primary(); // a second press while it runs starts nothing
        ASSERT_TRUE(waitUntil([&] { return !form.isWorking(); }));
        EXPECT_EQ(form.status()->kind(), row.kind) << form.status()->text().toStdString();
        ASSERT_EQ(endpoint.requestCount(), before + 1);
        const RecordedRequest request = endpoint.requests().last();
        EXPECT_EQ(request.header("Authorization"), "Bearer sk-onboarding-7f3");
        EXPECT_TRUE(request.path.endsWith("/chat/completions")) << request.path.toStdString();
        EXPECT_EQ(request.json().value("model").toString(), "local-model");

        EXPECT_EQ(ai->configuration().model == "local-model", row.saved);
        EXPECT_EQ(credentials->keys.value(AIService::normalizedEndpoint(endpoint.baseURL())) == "sk-onboarding-7f3",
                  row.saved);
        advance(1);
        EXPECT_EQ(onboarding.step(), row.saved ? OnboardingStep::done : OnboardingStep::model);
        if (row.saved) {
            EXPECT_EQ(onboarding.summary().value(3), (OnboardingDoneDemo::Item { "Model", "local-model", true }));
        }
    }
    log.flushSynchronously();
    QFile file(home.path() + "/log/diagnostics.0.jsonl");
    EXPECT_FALSE(file.open(QIODevice::ReadOnly) && file.readAll().contains("sk-onboarding-7f3"));
}

TEST_F(OnboardingControllerTest, AKeyTheFormLacksOrNoRequestCouldCarryIsNamedBeforeAnyTest)
{
    makeService();
    auto credentials = std::make_shared<MemoryCredentials>();
    AIService::Dependencies aiDependencies;
    aiDependencies.clock = clock;
    ai = std::make_unique<AIService>(*service, defaults, credentials, log, aiDependencies);
    FakeModelServer endpoint;
    const struct {
        const char* name;
        QString typed;
        QString status;
    } rows[] = {
        { "no key typed, none saved", QStringLiteral("  "), QStringLiteral("Paste your API key to connect.") },
        { "a pasted zero-width space", QString::fromUtf8("sk-onboarding\u200b7f3"),
          AIError(AIError::Case::invalidAPIKey).errorDescription() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OnboardingWindowController& onboarding = make(OnboardingStep::model);
        OnboardingModelForm& form = onboarding.modelForm();
        form.baseURLField()->setText(endpoint.baseURL());
        form.modelField()->setText(QStringLiteral("local-model"));
        form.apiKeyField()->setText(row.typed);
        onboarding.primary();
        ASSERT_TRUE(waitUntil([&] { return !form.isWorking(); }));
        EXPECT_EQ(form.status()->kind(), OnboardingStatusKind::failure);
        EXPECT_EQ(form.status()->text(), row.status);
        EXPECT_EQ(endpoint.requestCount(), 0);
        EXPECT_TRUE(credentials->keys.isEmpty());
        EXPECT_EQ(onboarding.step(), OnboardingStep::model);
    }
}

TEST_F(OnboardingControllerTest, TheSummaryReadsTheAgentAccessTheSettingsWrite)
{
    makeService();
    EXPECT_EQ(make(OnboardingStep::done).summary().value(2),
              (OnboardingDoneDemo::Item { "Agent access", "Not connected", false }));
    const MCPAccessStore store(QFileInfo(service->databaseURL()->toLocalFile()).absolutePath());
    store.save(true, false);
    EXPECT_EQ(make(OnboardingStep::done).summary().value(2), (OnboardingDoneDemo::Item { "Agent access", "Allowed", true }));
    EXPECT_EQ(make(OnboardingStep::done, true).summary().value(2).value, "Not connected");
    // The client the server saw last names the connection.
    MCPClientBeaconStore(QFileInfo(service->databaseURL()->toLocalFile()).absolutePath())
        .record(QStringLiteral("codex-mcp-client"), clock->now());
    EXPECT_EQ(make(OnboardingStep::done).summary().value(2),
              (OnboardingDoneDemo::Item { "Agent access", "Codex connected", true }));
}

TEST(OnboardingWindowControllerText, WindowImageBodyNamesTheShortcut)
{
    EXPECT_EQ(OnboardingWindowController::screenRecordingBody(AppshotShortcut::defaultShortcut()),
              "Only for appshots: press both Alt keys to capture the window in front.");
}

} // namespace
} // namespace zorvik::test
