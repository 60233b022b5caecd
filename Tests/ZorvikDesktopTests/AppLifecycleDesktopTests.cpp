// The Zorvik program as a whole, from outside: quitting from the tray while the
// first-run window is open, and recording following the desktop's
// accessibility switch without the panel being opened.

#include "AppHome.h"
#include "DesktopSession.h"
#include "TestSupport.h"
#include "TrayMenu.h"

#include "UserDefaults.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using zorvik::test::waitUntil;

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// Whether process `pid` shows a window whose title matches `pattern`.
bool showsWindow(qint64 pid, const QString& pattern)
{
    return !output(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                                pattern })
                .trimmed()
                .isEmpty();
}

using zorvik::test::trayItemOf;

/// Clicks the top-level item labelled `label` of the tray item's exported menu.
bool clickMenuItem(const QString& service, const QString& label)
{
    const auto entries = zorvik::test::trayMenuEntries(service);
    if (!entries)
        return false;
    for (const zorvik::test::TrayMenuEntry& entry : *entries)
        if (entry.properties.value(QStringLiteral("label")).toString() == label)
            return zorvik::test::clickTrayMenuEntry(service, entry.id);
    return false;
}

/// Switches the session's accessibility (org.a11y.Status.IsEnabled).
bool setAccessibility(bool enabled)
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
    return QDBusConnection::sessionBus().call(set, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

/// The operations in the diagnostic log of `home` with their outcomes.
QStringList records(const zorvik::test::AppHome& home)
{
    QStringList result;
    QFile file(home.path() + QStringLiteral("/.local/state/Zorvik/diagnostics.0.jsonl"));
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

} // namespace

TEST(AppLifecycleDesktop, QuitFromTheTrayDuringTheFirstRunLeavesItDueAtTheNextStart)
{
    ZORVIK_REQUIRE_DESKTOP();
    zorvik::test::AppHome home;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
    {
        zorvik::UserDefaults defaults(home.settingsPath());
        defaults.setBool(QStringLiteral("hasShownInitialPopover"), true);
    }
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(kProgram, {});
    ASSERT_TRUE(app.waitForStarted(5000));
    const qint64 pid = app.processId();
    auto stop = qScopeGuard([&] {
        if (app.state() == QProcess::Running) {
            ::kill(pid_t(pid), SIGTERM);
            if (!app.waitForFinished(10000))
                app.kill();
        }
    });
    ASSERT_TRUE(waitUntil([&] { return showsWindow(pid, QStringLiteral("Welcome$")); }, 20000))
        << "no first-run window";
    const QString item = trayItemOf(pid);
    ASSERT_FALSE(item.isEmpty()) << "the app registered no tray item";

    ASSERT_TRUE(clickMenuItem(item, QStringLiteral("Quit Zorvik")));
    ASSERT_TRUE(waitUntil([&] { return app.state() == QProcess::NotRunning; }, 15000)) << "the app did not quit";
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(zorvik::UserDefaults(home.settingsPath()).number(QStringLiteral("onboardingVersion")).has_value())
        << "quitting counted as finishing the first run";
}

TEST(AppLifecycleDesktop, RecordingStartsAgainByItselfWhenAccessibilityIsSwitchedBackOn)
{
    ZORVIK_REQUIRE_DESKTOP();
    zorvik::test::AppHome home;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
    {
        zorvik::UserDefaults defaults = home.onboarded();
        defaults.setBool(QStringLiteral("recordingEnabled"), true);
        defaults.setBool(QStringLiteral("captureAppContent"), false);
    }
    auto restore = qScopeGuard([] { setAccessibility(true); });
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(kProgram, {});
    ASSERT_TRUE(app.waitForStarted(5000));
    auto stop = qScopeGuard([&] {
        if (app.state() == QProcess::Running) {
            ::kill(pid_t(app.processId()), SIGTERM);
            if (!app.waitForFinished(10000))
                app.kill();
        }
    });
    const auto starts = [&] { return records(home).count(QStringLiteral("recordingStart succeeded")); };
    const auto checks = [&] { return records(home).count(QStringLiteral("permissionCheck changed")); };
    ASSERT_TRUE(waitUntil([&] { return starts() == 1; }, 20000)) << records(home).join(", ").toStdString();
    const int checked = checks();

    // Switched off: the recorder stops and the controller notices at once.
    ASSERT_TRUE(setAccessibility(false));
    ASSERT_TRUE(waitUntil([&] { return checks() == checked + 1; }, 10000)) << records(home).join(", ").toStdString();
    EXPECT_EQ(starts(), 1);

    // Switched on again: recording resumes without any window being opened.
    ASSERT_TRUE(setAccessibility(true));
    EXPECT_TRUE(waitUntil([&] { return starts() == 2; }, 10000)) << records(home).join(", ").toStdString();
    EXPECT_EQ(checks(), checked + 2);
}
