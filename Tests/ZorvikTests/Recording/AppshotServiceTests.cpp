#include "ActivityServiceTestSupport.h"
#include "Recording/AppshotService.h"
#include "Recording/AppshotTrigger.h"
#include "Fakes/FakeAccessibility.h"
#include "Fakes/FakeAppshotPlatform.h"
#include "Fakes/FakeGlobalShortcuts.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

const AppshotShortcut ctrlAltA
    = AppshotShortcut::keys(KeyCombination(0, { ShortcutModifier::command, ShortcutModifier::option }));

class AppshotServiceTest : public ActivityServiceTest {
protected:
    AppshotService& makeAppshots(bool waitForHistory = true, bool preview = false, bool backgroundWork = true)
    {
        makeService(waitForHistory, preview, backgroundWork);
        platform->front = application(101, QStringLiteral("org.example.editor"), QStringLiteral("Editor"));
        AppshotWindowContext context;
        context.snapshot.context.applicationID = QStringLiteral("org.example.editor");
        context.snapshot.context.applicationName = QStringLiteral("Editor");
        context.snapshot.focusIsKnown = true;
        context.snapshot.window = fakeElement(AccessibilityRole::frame);
        context.frame = QRect(10, 20, 64, 48);
        platform->contexts.insert(101, context);
        platform->stacking = { window(7, 101, QRect(10, 20, 64, 48)) };
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        platform->setImage(7, picture);
        platform->text = { AppshotTextRead::Outcome::captured,
                           ContentSnapshot(QStringLiteral("window words"), 2, false, ContentLimits::appshot),
                           std::nullopt };
        appshots = std::make_unique<AppshotService>(*service, platform, keyboard, clock, uptime);
        appshots->onCapturing = [this](const QRect& frame) { capturing.append(frame); };
        appshots->onOutcome = [this](const AppshotOutcome& outcome) { outcomes.append(outcome); };
        QObject::connect(appshots.get(), &AppshotService::shortcutDidChange, [this] { ++shortcutChanges; });
        return *appshots;
    }

    std::optional<AppshotRefusal> lastRefusal() const
    {
        if (outcomes.isEmpty() || !outcomes.last().asRefused())
            return std::nullopt;
        return outcomes.last().asRefused()->refusal;
    }

    ~AppshotServiceTest() override { appshots.reset(); }

    std::shared_ptr<FakeAppshotPlatform> platform = std::make_shared<FakeAppshotPlatform>();
    FakeGlobalShortcuts keyboard;
    std::unique_ptr<AppshotService> appshots;
    QList<QRect> capturing;
    QList<AppshotOutcome> outcomes;
    int shortcutChanges = 0;
};

TEST_F(AppshotServiceTest, ACaptureIsStoredAndReportedAsTheHistoryKeptIt)
{
    AppshotService& appshots = makeAppshots();
    appshots.start();
    appshots.capture();
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(capturing, QList<QRect> { QRect(10, 20, 64, 48) });
    settle();
    const AppshotOutcome::Saved* saved = outcomes.last().asSaved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->window, QRect(10, 20, 64, 48));
    ASSERT_TRUE(saved->preview);
    EXPECT_EQ(saved->preview->size(), QSize(64, 48));
    EXPECT_EQ(saved->event.appshot, (Appshot { 64, 48, std::nullopt, std::nullopt }));
    EXPECT_FALSE(appshots.isCapturing());

    // The event and its picture are in the history.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events WHERE kind = 'appshot'"), "1");
    const std::optional<QUrl> url = service->appshotImageURL(saved->event);
    ASSERT_TRUE(url);
    QFile file(url->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xff\xd8\xff"));
}

TEST_F(AppshotServiceTest, RequestsAreRefusedUpFrontWhileBusyBeforeTheHistoryOpensAndNeverAnsweredInPreview)
{
    AppshotService& appshots = makeAppshots();
    appshots.capture();
    appshots.capture();
    EXPECT_EQ(lastRefusal(), AppshotRefusal::busy);
    EXPECT_EQ(outcomes.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_TRUE(outcomes.last().asSaved());
    settle();

    // Refusals of the target choice end the flight too.
    platform->trusted = false;
    appshots.capture();
    EXPECT_EQ(lastRefusal(), AppshotRefusal::accessibilityNeeded);
    EXPECT_FALSE(outcomes.last().asRefused()->applicationName);
    EXPECT_FALSE(appshots.isCapturing());

    // A refusal found while reading the text names the application.
    platform->trusted = true;
    platform->text.outcome = AppshotTextRead::Outcome::secure;
    appshots.capture();
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 4; }));
    EXPECT_EQ(lastRefusal(), AppshotRefusal::secureInput);
    EXPECT_EQ(outcomes.last().asRefused()->applicationName, "Editor");
    settle();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events WHERE kind = 'appshot'"), "1");

    this->appshots.reset();
    service.reset();
    outcomes.clear();
    makeAppshots(false).capture();
    EXPECT_EQ(lastRefusal(), AppshotRefusal::unavailable);

    this->appshots.reset();
    service.reset();
    outcomes.clear();
    makeAppshots(false, true).capture();
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(outcomes.isEmpty());
}

TEST_F(AppshotServiceTest, ThisAppInFrontCapturesTheApplicationTheUserCameFrom)
{
    AppshotService& appshots = makeAppshots();
    appshots.start();
    RunningApplication self = application(QCoreApplication::applicationPid(), QStringLiteral("zorvik"));
    self.isCurrentProcess = true;
    platform->activate(self);
    ASSERT_TRUE(appshots.lastExternal());
    EXPECT_EQ(appshots.lastExternal()->processID, 101);
    appshots.capture();
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    ASSERT_TRUE(outcomes.last().asSaved());
    EXPECT_EQ(outcomes.last().asSaved()->event.context.applicationName, "Editor");
}

TEST_F(AppshotServiceTest, OnlyThisAppEverInFrontIsNoWindow)
{
    makeService();
    RunningApplication self = application(QCoreApplication::applicationPid(), QStringLiteral("zorvik"));
    self.isCurrentProcess = true;
    platform->front = self;
    appshots = std::make_unique<AppshotService>(*service, platform, keyboard, clock, uptime);
    appshots->onOutcome = [this](const AppshotOutcome& outcome) { outcomes.append(outcome); };
    appshots->start();
    EXPECT_FALSE(appshots->lastExternal());
    appshots->capture();
    EXPECT_EQ(lastRefusal(), AppshotRefusal::noWindow);
}

TEST_F(AppshotServiceTest, TheShortcutFollowsTheSettingsAndAProblemChangeIsAnnounced)
{
    AppshotService& appshots = makeAppshots();
    keyboard.nextGrab = GlobalShortcuts::GrabResult::usedByAnotherApp;
    service->setAppshotShortcut(ctrlAltA);
    appshots.start();
    ASSERT_TRUE(appshots.shortcutProblem());
    EXPECT_EQ(shortcutChanges, 1);

    // Turning appshots off clears the problem: one announcement.
    service->setAppshotsEnabled(false);
    EXPECT_FALSE(appshots.shortcutProblem());
    EXPECT_FALSE(appshots.trigger().isActive());
    EXPECT_EQ(shortcutChanges, 2);
    // Off with no problem: nothing more.
    service->setAppshotsEnabled(false);
    Q_EMIT service->didChange();
    EXPECT_EQ(shortcutChanges, 2);

    // On again with a free combination: installed, pressing it takes an appshot.
    keyboard.nextGrab = GlobalShortcuts::GrabResult::grabbed;
    service->setAppshotsEnabled(true);
    EXPECT_TRUE(appshots.trigger().isInstalled());
    keyboard.pressGrabbed();
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));

    // While a new shortcut is recorded the old one does nothing.
    appshots.suspendShortcut();
    EXPECT_FALSE(appshots.trigger().isInstalled());
    appshots.resumeShortcut();
    EXPECT_TRUE(appshots.trigger().isInstalled());

    // A trust change builds the grab afresh.
    keyboard.calls.clear();
    platform->trusted = false;
    Q_EMIT service->didChange();
    ASSERT_GE(keyboard.calls.size(), 2);
    EXPECT_TRUE(keyboard.calls.first().startsWith(QStringLiteral("ungrab")));
    EXPECT_TRUE(keyboard.calls.last().startsWith(QStringLiteral("grab")));
    EXPECT_TRUE(appshots.trigger().isInstalled());

    appshots.stop();
    EXPECT_FALSE(appshots.trigger().isActive());
    EXPECT_FALSE(appshots.isStarted());
}

TEST_F(AppshotServiceTest, NothingStartsInPreviewOrWithoutBackgroundWork)
{
    makeAppshots(false, false, false).start();
    EXPECT_FALSE(appshots->isStarted());
    EXPECT_FALSE(appshots->trigger().isActive());
}

} // namespace
} // namespace zorvik::test
