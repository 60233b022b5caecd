// The status menu's items and the panel's opening, Escape and closing, offscreen.

#include "ActivityServiceTestSupport.h"
#include "PanelTestPages.h"

#include "Panel/StatusItemController.h"
#include "Panel/StatusItemMenu.h"
#include "Panel/ZorvikViewController.h"

#include "Motion.h"

#include <QAction>
#include <QSystemTrayIcon>
#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// The menu's items as "title" (enabled) or "(title)" (disabled), separators as "-".
QStringList items(const QMenu& menu)
{
    QStringList result;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            result.append(QStringLiteral("-"));
        else
            result.append(action->isEnabled() ? action->text() : QLatin1Char('(') + action->text() + QLatin1Char(')'));
    }
    return result;
}

} // namespace

TEST(StatusItemMenu, ItemsFollowTheRecordingState)
{
    struct Case {
        const char* name;
        StatusItemMenu::State state;
        QStringList expected;
    };
    const Case cases[] = {
        { "recording off (always so in preview)", { false, false, true, false }, { "Open Zorvik", "-", "Quit Zorvik" } },
        { "recording", { true, false, true, false },
          { "Open Zorvik", "-", "Pause recording", "-", "Quit Zorvik" } },
        { "paused", { true, true, true, false }, { "Open Zorvik", "-", "Resume recording", "-", "Quit Zorvik" } },
        { "history still opening", { true, false, false, false },
          { "Open Zorvik", "-", "(Pause recording)", "-", "Quit Zorvik" } },
        { "appshots on", { true, false, true, true },
          { "Open Zorvik", "Take an appshot", "-", "Pause recording", "-", "Quit Zorvik" } },
    };
    StatusItemMenu menu;
    int toggles = 0;
    int appshots = 0;
    menu.onTogglePause = [&] { ++toggles; };
    menu.onCaptureAppshot = [&] { ++appshots; };
    for (const Case& c : cases) {
        menu.update(c.state);
        EXPECT_EQ(items(menu), c.expected) << c.name;
    }

    // A disabled pause item never acts, also when triggered directly.
    menu.update({ true, false, false, false });
    menu.findChild<QAction*>(QStringLiteral("recording-pause"))->trigger();
    EXPECT_EQ(toggles, 0);
    menu.update({ true, false, true, true });
    menu.findChild<QAction*>(QStringLiteral("recording-pause"))->trigger();
    menu.findChild<QAction*>(QStringLiteral("take-appshot"))->trigger();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(appshots, 1);
}

class StatusItemControllerTest : public ActivityServiceTest {
protected:
    StatusItemControllerTest() { Motion::setReduceMotionOverride(true); }
    ~StatusItemControllerTest() override
    {
        controller.reset();
        Motion::setReduceMotionOverride(std::nullopt);
    }

    StatusItemController& make()
    {
        makeService(true, false, false);
        controller = std::make_unique<StatusItemController>(*service, nullptr, log,
                                                            fakePanelPages(journal, 0, &day, nullptr, &settings));
        controller->install();
        return *controller;
    }

    void open()
    {
        controller->openPanel(false);
        ASSERT_TRUE(waitUntil([this] { return controller->isPanelShown(); }));
    }

    void escape() { QTest::keyClick(controller->panel(), Qt::Key_Escape); }

    PanelPageJournal journal;
    FakeDayPage* day = nullptr;
    FakeSettingsPage* settings = nullptr;
    std::unique_ptr<StatusItemController> controller;
};

TEST_F(StatusItemControllerTest, WithoutATrayThePanelOpensInTheCornerAndAClickTogglesIt)
{
    StatusItemController& status = make();
    open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(status.panelFrame(),
              QRect(screen.right() + 1 - 12 - 432, screen.top() + 12, 432, std::min(728, screen.height() - 24)));
    EXPECT_TRUE(status.panel()->windowFlags() & Qt::Tool);

    status.statusItemClicked(false);
    EXPECT_FALSE(status.isPanelShown());
    status.statusItemClicked(false);
    EXPECT_FALSE(status.isPanelShown()) << "a click right after the panel closed keeps it closed";
    QTest::qWait(StatusItemController::reopenGuardMilliseconds + 50);
    status.statusItemClicked(false);
    EXPECT_TRUE(status.isPresentationPending() || status.isPanelShown());
    status.statusItemClicked(false);
    EXPECT_FALSE(status.isPresentationPending()) << "a click while pending cancels the presentation";
    EXPECT_FALSE(status.isPanelShown());
}

TEST_F(StatusItemControllerTest, EscapeClearsTheSearchFirstThenClosesThePanel)
{
    StatusItemController& status = make();
    open();
    status.rootController().changeTab(1);
    day->searchOpen = true;
    day->popoverOpen = true;

    escape();
    EXPECT_FALSE(day->popoverOpen);
    EXPECT_TRUE(day->searchOpen);
    EXPECT_TRUE(status.isPanelShown());
    escape();
    EXPECT_FALSE(day->searchOpen);
    EXPECT_TRUE(status.isPanelShown());
    escape();
    EXPECT_FALSE(status.isPanelShown());
}

TEST_F(StatusItemControllerTest, EscapeEndsAShortcutRecordingBeforeClosingSettings)
{
    StatusItemController& status = make();
    status.openPanel(true);
    ASSERT_TRUE(waitUntil([&] { return status.isPanelShown(); }));
    EXPECT_EQ(status.rootController().page(), ZorvikViewController::Page::settings);
    settings->recordingShortcut = true;
    escape();
    EXPECT_FALSE(settings->recordingShortcut);
    EXPECT_TRUE(status.isPanelShown());
    escape();
    EXPECT_FALSE(status.isPanelShown());
}

TEST_F(StatusItemControllerTest, TheMenuOpeningClosesThePanel)
{
    StatusItemController& status = make();
    open();
    Q_EMIT status.menu()->aboutToShow();
    EXPECT_FALSE(status.isPanelShown());
}

TEST_F(StatusItemControllerTest, AClickIntoAnotherWindowOfTheAppClosesThePanel)
{
    StatusItemController& status = make();
    open();
    QTest::mouseClick(status.panel(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(status.isPanelShown()) << "a click inside stays inside";

    QWidget other;
    other.resize(200, 200);
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(status.isPanelShown());
}

TEST_F(StatusItemControllerTest, TrayIconIsRedrawnOnlyWhenTheIndicatorChanges)
{
    makeService(true, false, true);
    controller = std::make_unique<StatusItemController>(*service, nullptr, log, fakePanelPages(journal, 0));
    controller->install();
    ASSERT_NE(controller->trayIcon(), nullptr);
    const qint64 drawn = controller->trayIcon()->icon().cacheKey();
    EXPECT_TRUE(controller->trayIcon()->toolTip().endsWith(QLatin1Char('\n') + service->statusTitle()));

    Q_EMIT service->didChange();
    EXPECT_EQ(controller->trayIcon()->icon().cacheKey(), drawn) << "same indicator, same icon";

    const RecordingIndicator before = service->recordingIndicator();
    service->enable(); // the fake recorder is trusted: recording starts
    ASSERT_EQ(service->recordingIndicator(), RecordingIndicator::recording);
    ASSERT_NE(before, RecordingIndicator::recording);
    EXPECT_NE(controller->trayIcon()->icon().cacheKey(), drawn);
    EXPECT_TRUE(controller->trayIcon()->toolTip().endsWith(QLatin1Char('\n') + service->statusTitle()));
}
