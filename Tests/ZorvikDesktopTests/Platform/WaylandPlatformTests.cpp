// The desktop layer of a Wayland session: the window in front from the
// accessibility bus alone, with the test windows running on a Wayland
// compositor inside the desktop session.

#include "DesktopSession.h"
#include "TestSupport.h"
#include "TestWindow.h"
#include "WaylandCompositor.h"

#include "Platform/AccessibilityContextReader.h"
#include "Platform/Linux/AtspiActiveWindowWatcher.h"
#include "Platform/Linux/AtspiThread.h"
#include "Platform/Linux/ProcessApplicationIdentity.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

#include <QCoreApplication>

namespace zorvik::test {
namespace {

bool activeIs(const ActiveWindowWatcher& watcher, qint64 pid)
{
    return waitUntil([&] {
        const std::optional<WindowInfo> active = watcher.activeWindow();
        return active && active->processID == pid;
    }, 10000);
}

// Each window that comes to the front, GTK's and Qt's in turn, is one
// activation with its own process and application id; a watcher started
// later finds the window in front without any event; a window closing hands
// the front to the one the compositor activates next.
TEST(WaylandPlatform, WindowsActivatedInTurnAreOneActivationEachFromTheAccessibilityBus)
{
    ZORVIK_REQUIRE_DESKTOP();
    WaylandCompositor compositor;
    ASSERT_TRUE(compositor.start()) << compositor.errorString().toStdString();
    const QProcessEnvironment wayland = compositor.clientEnvironment();
    ProcessApplicationIdentity identity;
    AtspiActiveWindowWatcher watcher;
    ASSERT_TRUE(watcher.isAvailable());
    QList<std::optional<WindowInfo>> activations;
    QObject::connect(&watcher, &ActiveWindowWatcher::activeWindowChanged,
                     [&] { activations.append(watcher.activeWindow()); });

    TestWindow gtk(TestWindow::Toolkit::gtk, { "--class", "ZorvikWaylandGtk", "--title", "Wayland GTK" }, wayland);
    ASSERT_TRUE(gtk.start()) << gtk.errorString().toStdString();
    ASSERT_TRUE(activeIs(watcher, gtk.processId()));
    spin(400);
    ASSERT_EQ(activations.size(), 1);
    const WindowInfo first = *watcher.activeWindow();
    EXPECT_EQ(identity.identify(first).applicationID, QStringLiteral("zorvikwaylandgtk"));
    EXPECT_FALSE(first.title) << "titles are read from the window element where needed";

    TestWindow qt(TestWindow::Toolkit::qt, { "--class", "ZorvikWaylandQt", "--title", "Wayland Qt" }, wayland);
    ASSERT_TRUE(qt.start()) << qt.errorString().toStdString();
    ASSERT_TRUE(activeIs(watcher, qt.processId()));
    spin(400);
    ASSERT_EQ(activations.size(), 2);
    EXPECT_EQ(identity.identify(*watcher.activeWindow()).applicationID, QStringLiteral("zorvikwaylandqt"));
    EXPECT_NE(watcher.activeWindow()->id, first.id);

    {
        AtspiActiveWindowWatcher late;
        EXPECT_TRUE(activeIs(late, qt.processId())) << "the bounded search finds the window in front";
    }

    for (const std::optional<WindowInfo>& activation : std::as_const(activations))
        EXPECT_TRUE(activation.has_value()) << "switching is never seen as no window in front";

    // Closing the window in front may leave none in front for a moment, until
    // the compositor has activated the next one.
    activations.clear();
    qt.quit();
    ASSERT_TRUE(activeIs(watcher, gtk.processId()));
    spin(400);
    activations.removeAll(std::nullopt);
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations[0]->id, first.id) << "a window keeps its id";
}

// An X11 program under XWayland keeps the X11 path: its window, class and
// id come from the X server while it is in front; a Wayland window activated
// after it takes the front back.
TEST(WaylandPlatform, XWaylandWindowsKeepTheX11Path)
{
    ZORVIK_REQUIRE_DESKTOP();
    WaylandCompositor compositor;
    ASSERT_TRUE(compositor.start(true)) << compositor.errorString().toStdString();
    auto x11 = std::make_shared<XcbActiveWindowWatcher>(compositor.xDisplay());
    ASSERT_TRUE(x11->isAvailable());
    AtspiActiveWindowWatcher watcher(x11);
    ProcessApplicationIdentity identity;

    QProcessEnvironment xwayland;
    xwayland.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(compositor.xDisplay()));
    xwayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    TestWindow x11Window(TestWindow::Toolkit::qt, { "--class", "ZorvikXWayland", "--title", "On XWayland" }, xwayland);
    ASSERT_TRUE(x11Window.start()) << x11Window.errorString().toStdString();
    ASSERT_TRUE(activeIs(watcher, x11Window.processId()));
    const WindowInfo front = *watcher.activeWindow();
    EXPECT_EQ(front.classInstance, QStringLiteral("zorvikxwayland"));
    EXPECT_EQ(front.title, QStringLiteral("On XWayland")) << "the X server's title";
    EXPECT_EQ(identity.identify(front).applicationID, QStringLiteral("zorvikxwayland"));
    EXPECT_EQ(watcher.windows().value(0).id, front.id);

    TestWindow gtk(TestWindow::Toolkit::gtk, { "--class", "ZorvikWaylandGtk" }, compositor.clientEnvironment());
    ASSERT_TRUE(gtk.start()) << gtk.errorString().toStdString();
    ASSERT_TRUE(activeIs(watcher, gtk.processId()));
    EXPECT_TRUE(watcher.activeWindow()->classInstance.isEmpty());
}

std::optional<AccessibilityContextSnapshot> snapshotOf(const RunningApplication& application)
{
    QObject receiver;
    std::optional<std::optional<AccessibilityContextSnapshot>> answer;
    AccessibilityContextReader::requestSnapshot(AtspiThread::shared(), application, CapturePolicy({}, true, true, true, {}),
                                                &receiver, [&](std::optional<AccessibilityContextSnapshot> snapshot) {
                                                    answer = snapshot;
                                                });
    waitUntil([&] { return answer.has_value(); }, 5000);
    return answer ? *answer : std::nullopt;
}

// The title is the window element's name, read afresh: Qt does not announce
// a new window title on the bus, so nothing cached may stand in for it.
TEST(WaylandPlatform, TitlesAreTheWindowElementsCurrentName)
{
    ZORVIK_REQUIRE_DESKTOP();
    WaylandCompositor compositor;
    ASSERT_TRUE(compositor.start()) << compositor.errorString().toStdString();
    AtspiActiveWindowWatcher watcher;
    ProcessApplicationIdentity identity;
    for (const TestWindow::Toolkit toolkit : { TestWindow::Toolkit::qt, TestWindow::Toolkit::gtk }) {
        TestWindow window(toolkit, { "--title", "First title" }, compositor.clientEnvironment());
        ASSERT_TRUE(window.start()) << window.errorString().toStdString();
        ASSERT_TRUE(activeIs(watcher, window.processId()));
        const RunningApplication application = identity.identify(*watcher.activeWindow());
        std::optional<AccessibilityContextSnapshot> snapshot = snapshotOf(application);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->context.windowTitle, QStringLiteral("First title"));
        ASSERT_TRUE(window.command(QStringLiteral("title Second title")));
        spin(200);
        snapshot = snapshotOf(application);
        ASSERT_TRUE(snapshot);
        EXPECT_TRUE(snapshot->focusIsKnown);
        EXPECT_EQ(snapshot->context.windowTitle, QStringLiteral("Second title"));
    }
}

} // namespace
} // namespace zorvik::test
