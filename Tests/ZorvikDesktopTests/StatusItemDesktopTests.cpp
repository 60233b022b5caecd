// The tray item of the Zorvik program on the session's StatusNotifierWatcher, its
// DBusMenu, and the panel window it opens on the X display.

#include "AppHome.h"
#include "DesktopSession.h"
#include "TrayMenu.h"

#include "UserDefaults.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");
/// The panel in the corner of the session's 1920 × 1080 screen, 12 from its top and right.
const QRect kCornerPanel(1920 - 12 - 432, 12, 432, 728);

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// One Zorvik program with its own home, stopped with SIGTERM at the end.
class App {
public:
    explicit App(const QStringList& arguments, const std::function<void(zorvik::UserDefaults&)>& setUp = {},
                 const QString& busAddress = {})
    {
        QProcessEnvironment environment = m_home.environment();
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
        // Onboarding is done, so nothing opens at start-up unless asked.
        zorvik::UserDefaults defaults = m_home.onboarded();
        if (setUp)
            setUp(defaults);
        if (!busAddress.isEmpty())
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, arguments);
        m_process.waitForStarted(5000);
    }

    ~App()
    {
        if (m_process.state() == QProcess::Running) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }

    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }

    /// The operations in the app's diagnostic log with their outcomes.
    QStringList records() const
    {
        QStringList result;
        QFile file(m_home.path() + QStringLiteral("/.local/state/Zorvik/diagnostics.0.jsonl"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QJsonObject record = QJsonDocument::fromJson(line).object();
                if (!record.isEmpty())
                    result.append(record.value(QStringLiteral("operation")).toString() + QLatin1Char(' ')
                                  + record.value(QStringLiteral("outcome")).toString());
            }
        }
        return result;
    }

private:
    zorvik::test::AppHome m_home;
    QProcess m_process;
};

/// The visible X windows named "Zorvik" (of process `pid` unless 0), with their frames.
QList<QRect> panelWindows(qint64 pid)
{
    QList<QRect> result;
    QStringList arguments { "search", "--onlyvisible", "--all" };
    if (pid)
        arguments << "--pid" << QString::number(pid);
    arguments << "--name" << "^Zorvik$";
    const QStringList ids = output(QStringLiteral("xdotool"), arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString info = output(QStringLiteral("xwininfo"), { "-id", id.trimmed() });
        const auto number = [&](const char* label) {
            const QRegularExpression pattern(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
            return pattern.match(info).captured(1).toInt();
        };
        if (info.contains(QLatin1String("IsViewable")))
            result.append(QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                                number("Height")));
    }
    return result;
}

using zorvik::test::trayItemOf;

void activate(const QString& service)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QStringLiteral("Activate"));
    call << 0 << 0;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
}

/// The labels of the exported menu's top level ("-" for a separator, "(label)" when disabled), after AboutToShow.
QStringList menuItems(const QString& service)
{
    QString error;
    const auto entries = zorvik::test::trayMenuEntries(service, &error);
    if (!entries)
        return { QStringLiteral("error: ") + error };
    QStringList result;
    for (const zorvik::test::TrayMenuEntry& entry : *entries) {
        const QVariantMap& properties = entry.properties;
        if (properties.value(QStringLiteral("visible"), true).toBool() == false)
            continue;
        if (properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")) {
            result.append(QStringLiteral("-"));
            continue;
        }
        const QString label = properties.value(QStringLiteral("label")).toString();
        result.append(properties.value(QStringLiteral("enabled"), true).toBool() ? label
                                                                                  : QLatin1Char('(') + label + QLatin1Char(')'));
    }
    return result;
}

} // namespace

TEST(StatusItemDesktop, ActivateShowsThePanelInTheCornerAndASecondHidesIt)
{
    ZORVIK_REQUIRE_DESKTOP();
    App app({});
    const QString item = trayItemOf(app.pid());
    ASSERT_FALSE(item.isEmpty()) << "the app registered no tray item";
    EXPECT_TRUE(panelWindows(app.pid()).isEmpty()) << "nothing opens at start-up";

    // The pointer away from the screen's top and bottom bands, where a tray would be.
    output(QStringLiteral("xdotool"), { "mousemove", "960", "540" });
    activate(item);
    ASSERT_TRUE(waitFor([&] { return !panelWindows(app.pid()).isEmpty(); })) << "no panel after Activate";
    // The watcher's host tells no icon geometry and the pointer is on no tray: the corner.
    EXPECT_EQ(panelWindows(app.pid()), QList<QRect> { kCornerPanel });

    activate(item);
    EXPECT_TRUE(waitFor([&] { return panelWindows(app.pid()).isEmpty(); })) << "the second Activate left the panel open";

    // A click on an icon in a bottom tray: the pointer is on it, the panel stands above it.
    QThread::msleep(600); // past the guard against the closing click reopening the panel
    output(QStringLiteral("xdotool"), { "mousemove", "1000", "1070" });
    activate(item);
    ASSERT_TRUE(waitFor([&] { return !panelWindows(app.pid()).isEmpty(); })) << "no panel after the bottom click";
    EXPECT_EQ(panelWindows(app.pid()), QList<QRect> { QRect(1000 - 216, 1068 - 728, 432, 728) });
    output(QStringLiteral("xdotool"), { "mousemove", "960", "540" });
}

TEST(StatusItemDesktop, MenuClosesThePanelAndFollowsTheRecordingState)
{
    ZORVIK_REQUIRE_DESKTOP();
    struct Case {
        const char* name;
        QStringList arguments;
        std::function<void(zorvik::UserDefaults&)> setUp;
        QStringList expected;
    };
    // Appshots are on unless a case switches them off; preview never offers them.
    const auto appshotsOff = [](zorvik::UserDefaults& d) { d.setBool(QStringLiteral("appshotsEnabled"), false); };
    const Case cases[] = {
        { "preview", { "--demo" }, {}, { "Open Zorvik", "-", "Quit Zorvik" } },
        { "recording off", {},
          [&](zorvik::UserDefaults& d) {
              appshotsOff(d);
              d.setBool(QStringLiteral("recordingEnabled"), false);
          },
          { "Open Zorvik", "-", "Quit Zorvik" } },
        { "recording on", {},
          [&](zorvik::UserDefaults& d) {
              appshotsOff(d);
              d.setBool(QStringLiteral("recordingEnabled"), true);
          },
          { "Open Zorvik", "-", "Pause recording", "-", "Quit Zorvik" } },
        { "paused", {},
          [&](zorvik::UserDefaults& d) {
              appshotsOff(d);
              d.setBool(QStringLiteral("recordingEnabled"), true);
              d.setBool(QStringLiteral("recordingPaused"), true);
          },
          { "Open Zorvik", "-", "Resume recording", "-", "Quit Zorvik" } },
        { "recording with appshots on", {},
          [](zorvik::UserDefaults& d) { d.setBool(QStringLiteral("recordingEnabled"), true); },
          { "Open Zorvik", "Take an appshot", "-", "Pause recording", "-", "Quit Zorvik" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app(c.arguments, c.setUp);
        const QString item = trayItemOf(app.pid());
        ASSERT_FALSE(item.isEmpty());
        if (c.arguments.contains(QStringLiteral("--demo"))) {
            // --demo opens the panel: the menu closes it.
            ASSERT_TRUE(waitFor([&] { return !panelWindows(app.pid()).isEmpty(); }));
            menuItems(item);
            EXPECT_TRUE(waitFor([&] { return panelWindows(app.pid()).isEmpty(); })) << "the menu left the panel open";
        }
        // The history opens shortly after start-up; the menu follows it.
        QStringList items;
        waitFor([&] { return (items = menuItems(item)) == c.expected; }, 5000);
        EXPECT_EQ(items, c.expected);
    }
}

TEST(StatusItemDesktop, WithoutATrayHostShowOpensTheCornerPanel)
{
    ZORVIK_REQUIRE_DESKTOP();
    // A bus of its own has no StatusNotifierWatcher, and the display has no XEmbed tray.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), { "--session", "--nofork", "--print-address" });
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QString address = QString::fromLocal8Bit(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    {
        App app({ QStringLiteral("--show") }, {}, address);
        ASSERT_TRUE(waitFor([&] { return !panelWindows(app.pid()).isEmpty(); }, 15000)) << "no panel";
        EXPECT_EQ(panelWindows(app.pid()), QList<QRect> { kCornerPanel });
        ASSERT_TRUE(waitFor([&] { return app.records().contains(QStringLiteral("panelOpen succeeded")); }));
        // Said once in the diagnostic log.
        EXPECT_EQ(app.records().count(QStringLiteral("panelOpen failed")), 1) << app.records().join(", ").toStdString();
    }
    bus.terminate();
    bus.waitForFinished(5000);
}
