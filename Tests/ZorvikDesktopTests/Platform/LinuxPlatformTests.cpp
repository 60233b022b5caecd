#include "DesktopSession.h"
#include "HoldingXProxy.h"
#include "StandInLogind.h"
#include "TestWindow.h"

#include "Platform/AccessibilityContextReader.h"
#include "Platform/Linux/AtspiBusTrust.h"
#include "Platform/Linux/AtspiThread.h"
#include "Platform/Linux/DesktopApplicationIdentity.h"
#include "Platform/Linux/LogindSessionLifecycle.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <xcb/xcb.h>

#include <csignal>
#include <functional>

namespace zorvik::test {
namespace {

bool eventually(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

/// The atom named `name` on `connection`; XCB_ATOM_NONE when it cannot be had.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

void spin(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(milliseconds))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

CapturePolicy everything()
{
    return CapturePolicy({}, true, true, true, {});
}

/// Desktop entries for the test windows, so identity and names come from real desktop files.
class DesktopEntries {
public:
    DesktopEntries()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("applications"));
        write(QStringLiteral("zorvik-test-window-qt.desktop"),
              "[Desktop Entry]\nType=Application\nName=Zorvik Test Window\nName[zh_CN]=测试窗口\n"
              "Exec=zorvik-test-window-qt\nStartupWMClass=ZorvikTestWindowQt\n");
        write(QStringLiteral("org.zorvik.GtkWindow.desktop"),
              "[Desktop Entry]\nType=Application\nName=Zorvik GTK Window\nExec=zorvik-test-window-gtk\n");
    }
    QStringList directories() const { return { m_dir.path() + QStringLiteral("/applications") }; }

private:
    void write(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.path() + QStringLiteral("/applications/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QTemporaryDir m_dir;
};

std::optional<AccessibilityContextSnapshot> snapshotOf(const RunningApplication& application,
                                                       const CapturePolicy& policy = everything())
{
    QObject receiver;
    std::optional<std::optional<AccessibilityContextSnapshot>> answer;
    AccessibilityContextReader::requestSnapshot(AtspiThread::shared(), application, policy, &receiver,
                                                [&](std::optional<AccessibilityContextSnapshot> snapshot) {
                                                    answer = snapshot;
                                                });
    eventually([&] { return answer.has_value(); }, 5000);
    return answer ? *answer : std::nullopt;
}

/// Asks the window manager to activate the window of `pid`, as a pager or task
/// bar does (source indication 2, which no focus-stealing rule refuses).
bool activate(const XcbActiveWindowWatcher& watcher, qint64 pid)
{
    quint32 id = 0;
    for (const WindowInfo& window : watcher.windows()) {
        if (window.processID == pid && window.type == WindowInfo::Type::normal)
            id = window.id;
    }
    if (!id)
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    xcb_disconnect(connection);
    return true;
}

/// Waits until the watcher's active window belongs to `pid`.
bool activeIs(const XcbActiveWindowWatcher& watcher, qint64 pid)
{
    return eventually([&] {
        const std::optional<WindowInfo> active = watcher.activeWindow();
        return active && active->processID == pid;
    });
}

// Two windows of different classes activated in turn: one activation each,
// with the right process, class and id, from the property change alone.
TEST(LinuxPlatform, ActivatingWindowsInTurnGivesOneActivationEachWithTheirIdentity)
{
    ZORVIK_REQUIRE_DESKTOP();
    DesktopEntries entries;
    DesktopApplicationIdentity identity(entries.directories());
    TestWindow first(TestWindow::Toolkit::qt, { "--class", "ZorvikTestWindowQt", "--title", "First window" });
    TestWindow second(TestWindow::Toolkit::gtk, { "--class", "ZorvikOtherWindow", "--title", "Second window" });
    ASSERT_TRUE(first.start()) << first.errorString().toStdString();
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();

    XcbActiveWindowWatcher watcher;
    ASSERT_TRUE(watcher.isAvailable());
    // The window manager gives the focus to the window mapped last.
    ASSERT_TRUE(activeIs(watcher, second.processId()));
    spin(300);
    QList<std::optional<WindowInfo>> activations;
    QObject::connect(&watcher, &ActiveWindowWatcher::activeWindowChanged,
                     [&] { activations.append(watcher.activeWindow()); });

    struct Step {
        TestWindow* window;
        const char* className;
        const char* id;
        const char* title;
    };
    const Step steps[] = {
        { &first, "ZorvikTestWindowQt", "zorvik-test-window-qt", "First window" },
        { &second, "ZorvikOtherWindow", "zorvikotherwindow", "Second window" },
        { &first, "ZorvikTestWindowQt", "zorvik-test-window-qt", "First window" },
        { &second, "ZorvikOtherWindow", "zorvikotherwindow", "Second window" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.className);
        activations.clear();
        ASSERT_TRUE(activate(watcher, step.window->processId()));
        ASSERT_TRUE(step.window->command(QStringLiteral("focus edit"))) << step.window->errorString().toStdString();
        ASSERT_TRUE(activeIs(watcher, step.window->processId()));
        spin(300);
        int toThisWindow = 0;
        for (const std::optional<WindowInfo>& activation : activations)
            toThisWindow += activation && activation->processID == step.window->processId();
        EXPECT_EQ(toThisWindow, 1);
        const WindowInfo active = *watcher.activeWindow();
        EXPECT_EQ(active.className, QString::fromLatin1(step.className));
        EXPECT_EQ(active.title, QString::fromUtf8(step.title));
        EXPECT_FALSE(active.geometry.isEmpty());
        const RunningApplication application = identity.identify(active);
        EXPECT_EQ(application.applicationID, QString::fromLatin1(step.id));
        EXPECT_EQ(application.processID, step.window->processId());
        EXPECT_FALSE(application.isCurrentProcess);
    }
    // The window list holds both, the front one first.
    const QList<WindowInfo> windows = watcher.windows();
    ASSERT_GE(windows.size(), 2);
    EXPECT_EQ(windows.first().processID, second.processId());
}

// Title changes of the active window arrive as they happen, also those the
// accessibility tree never sees: undecodable and very long titles.
TEST(LinuxPlatform, TitleChangesOfTheActiveWindowAreWatched)
{
    ZORVIK_REQUIRE_DESKTOP();
    TestWindow window(TestWindow::Toolkit::qt, { "--title", "Before" });
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
    XcbActiveWindowWatcher watcher;
    ASSERT_TRUE(activeIs(watcher, window.processId()));
    int changes = 0;
    QObject::connect(&watcher, &ActiveWindowWatcher::activeWindowTitleChanged, [&] { ++changes; });

    ASSERT_TRUE(window.command(QStringLiteral("title After — 标题")));
    EXPECT_TRUE(eventually([&] { return watcher.activeWindow()->title == QStringLiteral("After — 标题"); }));
    EXPECT_GE(changes, 1);

    // Set the properties directly: invalid UTF-8 in _NET_WM_NAME falls back to
    // the Latin-1 WM_NAME; a 100,000-character title is read up to the cap.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const auto atom = [&](const char* name) { return internAtom(connection, name); };
    const xcb_atom_t netWmName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const quint32 id = watcher.activeWindow()->id;
    const QByteArray invalid("Caf\xe9 \xff\xfe broken");
    const QByteArray latin1("Caf\xe9 menu");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmName, utf8, 8, uint32_t(invalid.size()),
                        invalid.constData());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(latin1.size()), latin1.constData());
    xcb_flush(connection);
    EXPECT_TRUE(eventually([&] { return watcher.activeWindow()->title == QStringLiteral("Café menu"); }))
        << watcher.activeWindow()->title.value_or(QStringLiteral("(none)")).toStdString();

    const QByteArray huge(100000, 'x');
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmName, utf8, 8, uint32_t(huge.size()),
                        huge.constData());
    xcb_flush(connection);
    EXPECT_TRUE(eventually([&] {
        return watcher.activeWindow()->title.value_or(QString()).size()
            == qsizetype(XcbActiveWindowWatcher::maximumTitleBytes);
    }));
    xcb_disconnect(connection);

    DesktopApplicationIdentity identity;
    const std::optional<AccessibilityContextSnapshot> snapshot
        = snapshotOf(identity.identify(*watcher.activeWindow()));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->context.windowTitle, QString(300, QLatin1Char('x')));
}

// A title set just as its window becomes active (a program that retitles the
// window it has just raised) is the title the watcher keeps. The watcher talks
// to the server through a proxy that stops its requests where it selects the
// new window's events; the title changes right there, after everything the
// watcher asked before that selection and before anything it asks after. A
// watcher that read the title before asking to hear of its changes keeps the
// old title every time.
TEST(LinuxPlatform, ATitleSetAsItsWindowBecomesActiveIsNotMissed)
{
    ZORVIK_REQUIRE_DESKTOP();
    HoldingXProxy proxy(qgetenv("DISPLAY"));
    ASSERT_FALSE(proxy.display().isEmpty()) << "no display number free for the proxy";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const auto atom = [&](const char* name) { return internAtom(connection, name); };
    const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    const xcb_atom_t netWmName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // The window manager's own value, given back at the end.
    xcb_get_property_reply_t* before = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, active, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const xcb_window_t previous = before && xcb_get_property_value_length(before) >= 4
        ? *static_cast<xcb_window_t*>(xcb_get_property_value(before))
        : xcb_window_t(XCB_WINDOW_NONE);
    free(before);
    const auto setTitle = [&](xcb_window_t window, const QByteArray& title) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, uint32_t(title.size()),
                            title.constData());
        // Done once the server answers a later request.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    };
    xcb_window_t windows[2];
    for (xcb_window_t& window : windows) {
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        setTitle(window, "Raised");
    }

    QThread thread;
    thread.start();
    QObject anchor;
    anchor.moveToThread(&thread);
    std::unique_ptr<XcbActiveWindowWatcher> watcher;
    QMetaObject::invokeMethod(
        &anchor, [&] { watcher = std::make_unique<XcbActiveWindowWatcher>(proxy.display()); },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(watcher->isAvailable());
    const auto watchedTitle = [&] {
        std::optional<QString> title;
        QMetaObject::invokeMethod(
            watcher.get(),
            [&] {
                if (const std::optional<WindowInfo> window = watcher->activeWindow())
                    title = window->title;
            },
            Qt::BlockingQueuedConnection);
        return title;
    };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const xcb_window_t window = windows[round];
        proxy.holdAtEventSelectionOf(window);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(connection);
        ASSERT_TRUE(eventually([&] { return proxy.isHolding(); })) << "the watcher never asked for the window's events";
        const QByteArray title = "Retitled " + QByteArray::number(round);
        setTitle(window, title);
        proxy.release();
        EXPECT_TRUE(eventually([&] { return watchedTitle() == QString::fromLatin1(title); }))
            << "the watcher kept \"" << watchedTitle().value_or(QStringLiteral("(none)")).toStdString() << "\"";
    }

    QMetaObject::invokeMethod(&anchor, [&] { watcher.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &previous);
    for (const xcb_window_t window : windows)
        xcb_destroy_window(connection, window);
    xcb_flush(connection);
    xcb_disconnect(connection);
}

// The snapshot of each toolkit's window: id, name, exact title after two
// title changes, known focus on the line edit; with the password field focused
// the context is sensitive and carries neither title nor source.
TEST(LinuxPlatform, SnapshotsOfQtAndGtkWindows)
{
    ZORVIK_REQUIRE_DESKTOP();
    DesktopEntries entries;
    DesktopApplicationIdentity identity(entries.directories());
    AtspiThread::shared();
    struct Case {
        TestWindow::Toolkit toolkit;
        QStringList arguments;
        const char* id;
        const char* name;
    };
    const Case cases[] = {
        { TestWindow::Toolkit::qt, { "--class", "ZorvikTestWindowQt" }, "zorvik-test-window-qt", "Zorvik Test Window" },
        { TestWindow::Toolkit::gtk, { "--class", "GtkWindow" }, "org.zorvik.GtkWindow", "Zorvik GTK Window" },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.id);
        TestWindow window(item.toolkit, item.arguments);
        ASSERT_TRUE(window.start()) << window.errorString().toStdString();
        XcbActiveWindowWatcher watcher;
        ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
        ASSERT_TRUE(activeIs(watcher, window.processId()));
        ASSERT_TRUE(window.command(QStringLiteral("title First change")));
        ASSERT_TRUE(window.command(QStringLiteral("title Second change — 第二")));
        ASSERT_TRUE(eventually([&] { return watcher.activeWindow()->title == QStringLiteral("Second change — 第二"); }));

        std::optional<AccessibilityContextSnapshot> snapshot;
        EXPECT_TRUE(eventually([&] {
            snapshot = snapshotOf(identity.identify(*watcher.activeWindow()));
            return snapshot && snapshot->focusIsKnown;
        }));
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->context.applicationID, QString::fromLatin1(item.id));
        EXPECT_EQ(snapshot->context.applicationName, QString::fromUtf8(item.name));
        EXPECT_EQ(snapshot->context.windowTitle, QStringLiteral("Second change — 第二"));
        EXPECT_TRUE(snapshot->focusIsKnown);
        EXPECT_FALSE(snapshot->isSensitiveContext);
        EXPECT_TRUE(snapshot->window);

        ASSERT_TRUE(window.command(QStringLiteral("focus password")));
        EXPECT_TRUE(eventually([&] {
            snapshot = snapshotOf(identity.identify(*watcher.activeWindow()));
            return snapshot && snapshot->isSensitiveContext;
        }));
        ASSERT_TRUE(snapshot);
        EXPECT_TRUE(snapshot->isSensitiveContext);
        EXPECT_FALSE(snapshot->context.windowTitle);
        EXPECT_FALSE(snapshot->context.source);
        EXPECT_TRUE(eventually([] { return AtspiThread::shared().isActive(); }));

        ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
        EXPECT_TRUE(eventually([&] { return !AtspiThread::shared().isActive(); }));
    }
}

// A stopped client: the read gives up at its deadline with the undetermined
// snapshot, and the main thread keeps turning all along.
TEST(LinuxPlatform, StoppedClientGivesUpAtTheDeadlineWithoutBlockingTheMainThread)
{
    ZORVIK_REQUIRE_DESKTOP();
    TestWindow window(TestWindow::Toolkit::qt, { "--class", "ZorvikStoppedWindow" });
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
    XcbActiveWindowWatcher watcher;
    ASSERT_TRUE(activeIs(watcher, window.processId()));
    const RunningApplication application = DesktopApplicationIdentity().identify(*watcher.activeWindow());
    ASSERT_TRUE(eventually([&] {
        const auto snapshot = snapshotOf(application);
        return snapshot && snapshot->focusIsKnown;
    }));

    ::kill(pid_t(window.processId()), SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(10);
    // Forget what the reader remembers of the focus: ask the stopped client afresh.
    const auto snapshot = snapshotOf(application);
    const qint64 took = clock.elapsed();
    ::kill(pid_t(window.processId()), SIGCONT);

    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->context.applicationID, QStringLiteral("zorvikstoppedwindow"));
    EXPECT_FALSE(snapshot->focusIsKnown);
    EXPECT_FALSE(snapshot->context.windowTitle);
    EXPECT_LE(took, qint64(AccessibilityContextReader::snapshotTimeout * 1000) + 500);
    EXPECT_LT(longestGap, 300) << "the main thread waited for the stopped client";

    // Once it runs again, the next snapshots are whole again.
    EXPECT_TRUE(eventually([&] {
        const auto again = snapshotOf(application);
        return again && again->focusIsKnown;
    }));
}

// A window that is gone by the time it is read gives a clear answer, never a crash.
TEST(LinuxPlatform, VanishedWindowGivesAClearAnswer)
{
    ZORVIK_REQUIRE_DESKTOP();
    std::optional<RunningApplication> application;
    XcbActiveWindowWatcher watcher;
    {
        TestWindow window(TestWindow::Toolkit::gtk, { "--class", "ZorvikVanishing" });
        ASSERT_TRUE(window.start()) << window.errorString().toStdString();
        ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
        ASSERT_TRUE(activeIs(watcher, window.processId()));
        application = DesktopApplicationIdentity().identify(*watcher.activeWindow());
        ::kill(pid_t(window.processId()), SIGKILL);
    }
    const auto snapshot = snapshotOf(*application);
    ASSERT_TRUE(snapshot);
    EXPECT_FALSE(snapshot->focusIsKnown);
    EXPECT_FALSE(snapshot->context.windowTitle);
    EXPECT_TRUE(eventually([&] {
        return !watcher.activeWindow() || watcher.activeWindow()->processID != application->processID;
    }));
}

qint64 registryProcess(bool start = false)
{
    const QString address = QDBusConnection::sessionBus()
                                .call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
                                                                     QStringLiteral("/org/a11y/bus"),
                                                                     QStringLiteral("org.a11y.Bus"),
                                                                     QStringLiteral("GetAddress")))
                                .arguments()
                                .value(0)
                                .toString();
    QDBusConnection a11y = QDBusConnection::connectToBus(address, QStringLiteral("zorvik-test-a11y"));
    if (start)
        a11y.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                                 QStringLiteral("/org/a11y/atspi/accessible/root"),
                                                 QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")),
                  QDBus::Block, 5000);
    QDBusReply<uint> pid = a11y.interface()->servicePid(QStringLiteral("org.a11y.atspi.Registry"));
    QDBusConnection::disconnectFromBus(QStringLiteral("zorvik-test-a11y"));
    return pid.isValid() ? qint64(pid.value()) : 0;
}

// The registry restarting under the reader: answers stay clear and come back whole.
TEST(LinuxPlatform, RegistryRestartGivesClearAnswers)
{
    ZORVIK_REQUIRE_DESKTOP();
    TestWindow window(TestWindow::Toolkit::qt, { "--class", "ZorvikRegistryWindow" });
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
    XcbActiveWindowWatcher watcher;
    ASSERT_TRUE(activeIs(watcher, window.processId()));
    const RunningApplication application = DesktopApplicationIdentity().identify(*watcher.activeWindow());
    ASSERT_TRUE(eventually([&] {
        const auto snapshot = snapshotOf(application);
        return snapshot && snapshot->focusIsKnown;
    }));
    const qint64 registry = registryProcess();
    ASSERT_GT(registry, 0);
    ::kill(pid_t(registry), SIGTERM);
    for (int i = 0; i < 5; ++i) {
        const auto snapshot = snapshotOf(application);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->context.applicationID, QStringLiteral("zorvikregistrywindow"));
    }
    // Asking the registry's name starts it again (bus activation); answers stay clear and quick.
    EXPECT_TRUE(eventually([] { return registryProcess(true) > 0; }));
    ASSERT_TRUE(window.command(QStringLiteral("focus password")));
    QElapsedTimer clock;
    clock.start();
    const auto after = snapshotOf(application);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->context.applicationID, QStringLiteral("zorvikregistrywindow"));
    EXPECT_LE(clock.elapsed(), qint64(AccessibilityContextReader::snapshotTimeout * 1000) + 500);
    // Focus events still arrive: the password field's focus is seen as secure input.
    EXPECT_TRUE(eventually([] { return AtspiThread::shared().isActive(); }));
}

void setEnabled(bool enabled)
{
    QDBusInterface status(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                          QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
    status.call(QStringLiteral("Set"), QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                QVariant::fromValue(QDBusVariant(enabled)));
}

TEST(LinuxPlatform, FlippingIsEnabledFlipsTrust)
{
    ZORVIK_REQUIRE_DESKTOP();
    AtspiBusTrust trust;
    EXPECT_TRUE(trust.isConnected());
    ASSERT_TRUE(eventually([&] { return trust.isTrusted(); }));
    QList<bool> changes;
    QObject::connect(&trust, &AccessibilityTrust::trustChanged, [&](bool trusted) { changes.append(trusted); });
    setEnabled(false);
    EXPECT_TRUE(eventually([&] { return !trust.isTrusted(); }));
    // Asking for trust is what the user's button does: it turns accessibility on.
    trust.requestTrust();
    EXPECT_TRUE(eventually([&] { return trust.isTrusted(); }));
    EXPECT_EQ(changes, (QList<bool> { false, true }));
    setEnabled(true);
}

bool login1IsTaken()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"));
}

// A test that stops at a failed assertion still gives logind's name back for the next.
TEST(LinuxPlatform, StandInLogindGivesItsNameBackWhenItEnds)
{
    ZORVIK_REQUIRE_DESKTOP();
    ASSERT_FALSE(login1IsTaken());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            StandInLogind logind(QStringLiteral("zorvik-test-logind-%1").arg(round));
            ASSERT_TRUE(logind.isRegistered());
            EXPECT_TRUE(login1IsTaken());
        }
        EXPECT_TRUE(eventually([] { return !login1IsTaken(); }));
    }
}

TEST(LinuxPlatform, StandInLogindGivesSuspendAndResume)
{
    ZORVIK_REQUIRE_DESKTOP();
    StandInLogind logind(QStringLiteral("zorvik-test-logind"));
    ASSERT_TRUE(logind.isRegistered());

    LogindSessionLifecycle lifecycle(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    QStringList seen;
    QObject::connect(&lifecycle, &SessionLifecycle::suspended,
                     [&](SessionSuspension s) { seen.append(QStringLiteral("+") + SessionSuspensions::reasonText(s)); });
    QObject::connect(&lifecycle, &SessionLifecycle::resumed,
                     [&](SessionSuspension s) { seen.append(QStringLiteral("-") + SessionSuspensions::reasonText(s)); });
    spin(300);
    EXPECT_TRUE(lifecycle.suspensions().isEmpty());

    auto sleep = [&](bool sleeping) { logind.prepareForSleep(sleeping); };
    auto changed = [&](const QVariantMap& properties) { logind.changeSession(properties); };
    sleep(true);
    EXPECT_TRUE(eventually([&] { return lifecycle.suspensions().contains(SessionSuspension::sleep); }));
    sleep(false);
    changed({ { QStringLiteral("LockedHint"), true } });
    EXPECT_TRUE(eventually([&] { return lifecycle.isLocked(); }));
    changed({ { QStringLiteral("LockedHint"), false } });
    EXPECT_TRUE(eventually([&] { return !lifecycle.isLocked(); }));
    changed({ { QStringLiteral("Active"), false } });
    EXPECT_TRUE(eventually([&] { return !lifecycle.isActive(); }));
    changed({ { QStringLiteral("Active"), true } });
    EXPECT_TRUE(eventually([&] { return lifecycle.suspensions().isEmpty(); }));
    EXPECT_EQ(seen, (QStringList { "+sleep", "-sleep", "+locked session", "-locked session", "+inactive session",
                                   "-inactive session" }));
}

TEST(LinuxPlatform, NoLogindMeansNeverSuspended)
{
    ZORVIK_REQUIRE_DESKTOP();
    LogindSessionLifecycle lifecycle(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    int signals = 0;
    QObject::connect(&lifecycle, &SessionLifecycle::suspended, [&] { ++signals; });
    spin(300);
    EXPECT_TRUE(lifecycle.suspensions().isEmpty());
    EXPECT_EQ(signals, 0);
}

} // namespace
} // namespace zorvik::test
