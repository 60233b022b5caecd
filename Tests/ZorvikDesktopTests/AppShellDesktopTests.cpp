// The Zorvik program on the session's X display, its session bus and accessibility bus.

#include "AppHome.h"
#include "DesktopSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using zorvik::test::AppHome;

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

/// The session's environment with a fresh home and runtime folder, as the app would be started there.
QProcessEnvironment sessionEnvironment(const AppHome& home)
{
    // Onboarding is done and the first panel was shown: only a second launch opens the panel.
    home.onboarded();
    return home.environment();
}

QStringList operations(const AppHome& home)
{
    QStringList result;
    QFile file(home.path() + QStringLiteral("/.local/state/Zorvik/diagnostics.0.jsonl"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                result.append(QJsonDocument::fromJson(line).object().value(QStringLiteral("operation")).toString());
        }
    }
    return result;
}

} // namespace

TEST(AppShellDesktop, CaptureStatusSeesTheAccessibilityBus)
{
    ZORVIK_REQUIRE_DESKTOP();
    AppHome home;
    QProcess process;
    process.setProcessEnvironment(sessionEnvironment(home));
    process.start(kProgram, { QStringLiteral("--capture-status") });
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("{\"accessibility\":true}\n"));
}

TEST(AppShellDesktop, OneCopyOnTheDisplayAndAnOrderlyEnd)
{
    ZORVIK_REQUIRE_DESKTOP();
    AppHome home;
    QProcess first;
    first.setProcessEnvironment(sessionEnvironment(home));
    first.start(kProgram, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    while (!(QFileInfo::exists(home.path() + QStringLiteral("/run/app.zorvik.mac.sock"))
             && operations(home).contains(QStringLiteral("appStartup")))) {
        ASSERT_LT(timer.elapsed(), 10000) << "the first copy did not start";
        QThread::msleep(20);
    }

    QProcess second;
    second.setProcessEnvironment(sessionEnvironment(home));
    timer.restart();
    second.start(kProgram, {});
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The second launch opens the first copy's panel.
    timer.restart();
    while (!operations(home).contains(QStringLiteral("panelOpen"))) {
        ASSERT_LT(timer.elapsed(), 5000) << "the second launch did not open the panel";
        QThread::msleep(20);
    }

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // The shell's own records (the history's come from the recording controller,
    // the AI cache's from the AI facade the background services start).
    QStringList shell = operations(home);
    shell.removeIf([](const QString& operation) {
        return operation.startsWith(QLatin1String("history")) || operation.startsWith(QLatin1String("ai"))
            || operation == QLatin1String("permissionCheck");
    });
    EXPECT_EQ(shell, (QStringList { "appStartup", "launchAtLogin", "panelOpen", "appShutdown", "panelClose" }));
}
