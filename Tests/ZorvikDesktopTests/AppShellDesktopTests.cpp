// The Zorvik program on the session's X display, its session bus and accessibility bus.

#include "DesktopSession.h"

#include "UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

/// The session's environment with a fresh home and runtime folder, as the app would be started there.
QProcessEnvironment sessionEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZORVIK_TEST_HOST"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
    QDir().mkpath(home.path() + QStringLiteral("/run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Onboarding is done and the first panel was shown: only a second launch opens the panel.
    zorvik::UserDefaults defaults(home.path() + QStringLiteral("/.config/app.zorvik.mac.conf"));
    defaults.setNumber(QStringLiteral("onboardingVersion"), 2);
    defaults.setBool(QStringLiteral("hasShownInitialPopover"), true);
    return environment;
}

QStringList operations(const QTemporaryDir& home)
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
    QTemporaryDir home;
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
    QTemporaryDir home;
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
