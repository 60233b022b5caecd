#include "DesktopSession.h"
#include "TestWindow.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QUuid>

#include <atspi/atspi.h>

#include <functional>

namespace zorvik::test {
namespace {

/// Polls `condition` for up to `timeoutMs`, keeping the event loop turning.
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

QString takeString(gchar* text)
{
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

/// The names of the top-level accessibles of the application with process `pid`, as the
/// registry lists them now (caches cleared). Our own process is never asked: it would have
/// to answer while it waits.
QStringList windowNamesOfProcess(qint64 pid)
{
    QStringList names;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return names;
    atspi_accessible_clear_cache(desktop);
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint index = 0; index < count; ++index) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, index, nullptr);
        if (!application)
            continue;
        const guint owner = atspi_accessible_get_process_id(application, nullptr);
        if (owner == static_cast<guint>(pid) && owner != static_cast<guint>(QCoreApplication::applicationPid())) {
            const gint windows = atspi_accessible_get_child_count(application, nullptr);
            for (gint window = 0; window < windows; ++window) {
                AtspiAccessible* frame = atspi_accessible_get_child_at_index(application, window, nullptr);
                if (!frame)
                    continue;
                names.append(takeString(atspi_accessible_get_name(frame, nullptr)));
                g_object_unref(frame);
            }
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return names;
}

// The session itself: the display the tests see is the private X display.
TEST(DesktopSession, RunsOnTheSessionsXDisplay)
{
    ZORVIK_REQUIRE_DESKTOP();
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

// Both toolkits' windows reach the accessibility registry with their titles, and a title changed
// over the window's standard input reaches it too.
TEST(DesktopSession, AccessibilityRegistryListsTheTestWindowsOfBothToolkits)
{
    ZORVIK_REQUIRE_DESKTOP();
    QDBusInterface status(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                          QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
    const QDBusReply<QDBusVariant> enabled
        = status.call(QStringLiteral("Get"), QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"));
    ASSERT_TRUE(enabled.isValid()) << enabled.error().message().toStdString();
    EXPECT_TRUE(enabled.value().variant().toBool());

    ASSERT_EQ(atspi_init(), 0);
    TestWindow qt(TestWindow::Toolkit::qt, { "--title", "Session window Qt", "--class", "ZorvikSessionQt" });
    TestWindow gtk(TestWindow::Toolkit::gtk, { "--title", "Session window GTK", "--class", "ZorvikSessionGtk" });
    ASSERT_TRUE(qt.start()) << qt.errorString().toStdString();
    ASSERT_TRUE(gtk.start()) << gtk.errorString().toStdString();

    struct Case {
        TestWindow* window;
        const char* title;
        const char* renamed;
    };
    for (const Case& item : { Case { &qt, "Session window Qt", "Renamed Qt — 窗口" },
                              Case { &gtk, "Session window GTK", "Renamed GTK — 窗口" } }) {
        SCOPED_TRACE(item.title);
        const qint64 pid = item.window->processId();
        EXPECT_TRUE(eventually([&] { return windowNamesOfProcess(pid).contains(QString::fromUtf8(item.title)); }))
            << windowNamesOfProcess(pid).join(", ").toStdString();
        ASSERT_TRUE(item.window->command(QStringLiteral("title ") + QString::fromUtf8(item.renamed)))
            << item.window->errorString().toStdString();
        EXPECT_TRUE(eventually([&] { return windowNamesOfProcess(pid).contains(QString::fromUtf8(item.renamed)); }))
            << windowNamesOfProcess(pid).join(", ").toStdString();
    }
}

// The watcher reports a host, so Qt offers the tray; an icon shown registers as an item, and
// leaves the list with its bus name.
TEST(DesktopSession, TrayWatcherReportsAHostAndTracksItems)
{
    ZORVIK_REQUIRE_DESKTOP();
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
    ASSERT_TRUE(watcher.isValid()) << watcher.lastError().message().toStdString();
    EXPECT_TRUE(watcher.property("IsStatusNotifierHostRegistered").toBool());
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());

    const QStringList before = watcher.property("RegisteredStatusNotifierItems").toStringList();
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkGray);
    auto tray = std::make_unique<QSystemTrayIcon>(QIcon(pixmap));
    tray->show();
    QStringList added;
    EXPECT_TRUE(eventually([&] {
        added = watcher.property("RegisteredStatusNotifierItems").toStringList();
        for (const QString& item : before)
            added.removeAll(item);
        return added.size() == 1;
    })) << added.join(", ").toStdString();
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added.first().endsWith(QStringLiteral("/StatusNotifierItem"))) << added.first().toStdString();
    // Deleting the icon closes its bus connection: the watcher drops the item.
    tray.reset();
    EXPECT_TRUE(eventually([&] {
        return !watcher.property("RegisteredStatusNotifierItems").toStringList().contains(added.first());
    }));
}

// The Secret Service is unlocked: a secret stored without any prompt reads back.
TEST(DesktopSession, SecretServiceStoresAndReadsBackASecret)
{
    ZORVIK_REQUIRE_DESKTOP();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray secret = "session-secret-" + id.toUtf8();
    auto run = [](const QStringList& arguments, const QByteArray& input, QByteArray* output) {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), arguments);
        tool.write(input);
        tool.closeWriteChannel();
        if (!tool.waitForFinished(10000)) {
            tool.kill();
            tool.waitForFinished();
            return false;
        }
        if (output)
            *output = tool.readAllStandardOutput();
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    };
    ASSERT_TRUE(run({ "store", "--label", "Zorvik session check", "zorvik-session-check", id }, secret, nullptr));
    QByteArray read;
    ASSERT_TRUE(run({ "lookup", "zorvik-session-check", id }, {}, &read));
    EXPECT_EQ(read, secret);
    EXPECT_TRUE(run({ "clear", "zorvik-session-check", id }, {}, nullptr));
    EXPECT_FALSE(run({ "lookup", "zorvik-session-check", id }, {}, nullptr));
}

} // namespace
} // namespace zorvik::test
