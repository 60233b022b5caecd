// The panel of the running Zorvik program, used with the pointer and the keys
// as a user does: a click on a part of it that is no control leaves the
// keyboard with the text field, and the main menu's edit items act on it; a
// dialog of the panel never stays on the desktop without it.

#include "DesktopSession.h"
#include "LiveScreen.h"
#include "RunningApp.h"
#include "TestWindow.h"

#include "Recording/ActivityService.h"

#include "ActivityStore.h"
#include "Clock.h"
#include "EventID.h"
#include "UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using namespace zorvik;
using zorvik::test::boxOf;
using zorvik::test::Element;
using zorvik::test::FocusWatch;
using zorvik::test::hasState;
using zorvik::test::RunningApp;
using zorvik::test::textOf;
using zorvik::test::waitUntil;
using zorvik::test::xdotool;

void click(QPoint at, const char* button = "1")
{
    xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", button });
}

void type(const QString& text) { xdotool({ "type", "--delay", "20", text }); }

/// Opens the main menu with a right-click at `at` and chooses its item
/// `item` with the keys, as the keyboard reaches it (disabled items are passed over).
::testing::AssertionResult chooseFromMainMenu(QPoint at, const QString& item)
{
    FocusWatch focus;
    click(at, "3");
    const bool reached = waitUntil(
        [&] {
            xdotool({ "key", "Down" });
            return waitUntil([&] { return focus.focusedName() == item; }, 400);
        },
        10000);
    if (!reached)
        return ::testing::AssertionFailure() << "the keys never reached \"" << item.toStdString()
                                             << "\"; the last item was \"" << focus.focusedName().toStdString()
                                             << "\"";
    xdotool({ "key", "Return" });
    return ::testing::AssertionSuccess();
}

/// The app's showing top-level windows with role `role` (a frame, an alert).
std::vector<Element> windowsWithRole(const RunningApp& app, AtspiRole role)
{
    std::vector<Element> found;
    for (Element& window : app.windows())
        if (window.role == role)
            found.push_back(std::move(window));
    return found;
}

class PanelDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(atspi_init(), 0);
        UserDefaults defaults = home.onboarded();
        defaults.setBool(QString::fromLatin1(ActivityService::recordingEnabledKey), false);
    }

    QString databasePath() const { return home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite"); }

    zorvik::test::AppHome home;
};

} // namespace

TEST_F(PanelDesktop, AClickOnTheConversationLeavesTheKeysAndTheEditItemsWithTheComposer)
{
    ZORVIK_REQUIRE_DESKTOP();
    RunningApp app(home);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTab(QStringLiteral("Chat")));
    std::optional<Element> composer;
    ASSERT_TRUE(waitUntil([&] { return (composer = app.find(QStringLiteral("Message to AI"))).has_value(); }));
    std::optional<Element> conversation = app.find(QStringLiteral("Conversation"));
    ASSERT_TRUE(conversation.has_value()) << app.names().join(QStringLiteral(", ")).toStdString();
    // Below the cards, above the composer: the conversation's empty space.
    const QRect transcript = boxOf(*conversation);
    const QPoint empty(transcript.center().x(), transcript.bottom() - 12);

    click(boxOf(*composer).center());
    type(QStringLiteral("alpha"));
    ASSERT_TRUE(waitUntil([&] { return textOf(*composer) == QLatin1String("alpha"); }))
        << "the field holds \"" << textOf(*composer).toStdString() << "\"";

    // A click on the empty conversation, and the typing goes on in the field.
    click(empty);
    type(QStringLiteral("beta"));
    EXPECT_TRUE(waitUntil([&] { return textOf(*composer) == QLatin1String("alphabeta"); }))
        << "after a click on the conversation the field holds \"" << textOf(*composer).toStdString() << "\"";

    // Its text selected, another click there, and the main menu's Cut takes it.
    xdotool({ "key", "ctrl+a" });
    click(empty);
    ASSERT_TRUE(chooseFromMainMenu(empty, QStringLiteral("Cut")));
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == QLatin1String("alphabeta"); }))
        << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
    EXPECT_TRUE(waitUntil([&] { return textOf(*composer).isEmpty(); }))
        << "the field still holds \"" << textOf(*composer).toStdString() << "\"";
    xdotool({ "mousemove", "960", "540" });
}

TEST_F(PanelDesktop, TheClearHistoryConfirmationStaysWithThePanelComesForwardAgainAndGoesWithItAsCancel)
{
    ZORVIK_REQUIRE_DESKTOP();
    // A history of one saved moment.
    ActivityEvent moment;
    moment.id = EventID::make();
    moment.occurredAt = Clock::system()->now() - 60;
    moment.kind = ActivityKind::moment;
    moment.context = ActivityContext { QStringLiteral("zorvik.manual"), QStringLiteral("Zorvik"), std::nullopt, std::nullopt };
    moment.note = QStringLiteral("Keep this moment");
    ActivityStore(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readWrite).append(moment);
    const auto kept = [&] {
        return ActivityStore(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readOnly)
            .event(moment.id)
            .has_value();
    };
    zorvik::test::TestWindow other(zorvik::test::TestWindow::Toolkit::qt);
    ASSERT_TRUE(other.start()) << other.errorString().toStdString();
    std::optional<QRect> otherFrame;
    ASSERT_TRUE(waitUntil([&] {
        const QList<QRect> frames = zorvik::test::live::windowsOf(other.processId());
        if (!frames.isEmpty())
            otherFrame = frames.first();
        return otherFrame.has_value();
    }));

    RunningApp app(home);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTab(QStringLiteral("Settings"), ATSPI_ROLE_PUSH_BUTTON));
    ASSERT_TRUE(app.pressWhenShown(QStringLiteral("Clear local history…")));
    ASSERT_TRUE(waitUntil([&] { return windowsWithRole(app, ATSPI_ROLE_ALERT).size() == 1; }))
        << "no confirmation among " << app.names().join(", ").toStdString();
    const QRect panel = boxOf(*app.window(QStringLiteral("Zorvik")));

    // A click into another program, clear of the panel: once the app has
    // seen its confirmation lose the focus, the panel is still there, and the
    // question with it.
    QPoint outside = otherFrame->center();
    if (panel.contains(outside))
        outside = QPoint(otherFrame->left() + 20, otherFrame->bottom() - 20);
    ASSERT_FALSE(panel.contains(outside));
    click(outside);
    const auto activePid = [] { return zorvik::test::xdotool({ "getactivewindow", "getwindowpid" }).trimmed(); };
    ASSERT_TRUE(waitUntil([&] { return activePid() == QString::number(other.processId()); }))
        << "the other program did not come to the front";
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<Element> alerts = windowsWithRole(app, ATSPI_ROLE_ALERT);
        return alerts.empty() || !hasState(alerts.front().object.get(), ATSPI_STATE_ACTIVE);
    })) << "the confirmation kept the focus";
    EXPECT_EQ(windowsWithRole(app, ATSPI_ROLE_ALERT).size(), 1u) << "the confirmation went away";
    EXPECT_TRUE(app.window(QStringLiteral("Zorvik")).has_value() && windowsWithRole(app, ATSPI_ROLE_ALERT).size()
                < app.windows().size())
        << "the panel closed and left the confirmation by itself";

    // The button behind it, pressed again through the accessibility interface:
    // the one confirmation comes forward with the focus, no second one opens.
    ASSERT_TRUE(app.pressWhenShown(QStringLiteral("Clear local history…")));
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<Element> alerts = windowsWithRole(app, ATSPI_ROLE_ALERT);
        return activePid() == QString::number(app.pid()) && !alerts.empty()
            && hasState(alerts.back().object.get(), ATSPI_STATE_ACTIVE);
    })) << "the confirmation did not come forward";
    EXPECT_EQ(windowsWithRole(app, ATSPI_ROLE_ALERT).size(), 1u) << "a second confirmation opened";

    // The panel closed from the tray: the confirmation goes with it, as Cancel.
    QDBusMessage activate = QDBusMessage::createMethodCall(zorvik::test::trayItemOf(app.pid()),
                                                           QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
    activate << 0 << 0;
    QDBusConnection::sessionBus().call(activate, QDBus::Block, 5000);
    EXPECT_TRUE(waitUntil([&] { return windowsWithRole(app, ATSPI_ROLE_ALERT).empty(); }))
        << "the confirmation stayed without the panel";
    EXPECT_TRUE(waitUntil([&] { return !zorvik::test::live::windowsOf(app.pid()).contains(panel); }))
        << "the panel stayed open";
    EXPECT_TRUE(kept()) << "closing the confirmation with the panel cleared the history";
    xdotool({ "mousemove", "960", "540" });
}
