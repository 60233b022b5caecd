// The Zorvik program on the session's X display, its session bus and accessibility bus.

#include "AppHome.h"
#include "DesktopSession.h"

#include "Recording/ActivityService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <functional>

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

bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

/// The text of the first row a statement gives on the home's history, or nothing.
std::optional<QString> historyText(const AppHome& home, const char* sql)
{
    const QByteArray file = QFile::encodeName(home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite"));
    sqlite3* database = nullptr;
    std::optional<QString> result;
    if (sqlite3_open_v2(file.constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(database, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(database);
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

TEST(AppShellDesktop, LosingTheDisplayTakesTheOrderlyShutDown)
{
    ZORVIK_REQUIRE_DESKTOP();
    // A display of the app's own, so that ending it leaves the session alone.
    QProcess server;
    server.start(QStringLiteral("Xvfb"), { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("1024x768x24") });
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return server.canReadLine() || (server.waitForReadyRead(100) && server.canReadLine()); },
                        10000));
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();

    AppHome home;
    home.onboarded().setBool(QString::fromLatin1(zorvik::ActivityService::recordingEnabledKey), true);
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(kProgram, {});
    ASSERT_TRUE(app.waitForStarted(5000));
    // Recording: a capture span is open.
    ASSERT_TRUE(waitFor([&] { return historyText(home, "SELECT count(*) FROM capture_spans") == QStringLiteral("1"); },
                        15000))
        << operations(home).join(QLatin1Char(' ')).toStdString();

    server.kill();
    ASSERT_TRUE(server.waitForFinished(5000));
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    EXPECT_EQ(operations(home).count(QStringLiteral("appShutdown")), 1) << operations(home).join(QLatin1Char(' ')).toStdString();
    // The span's end was queued by the recorder's stop and written before the end.
    EXPECT_EQ(historyText(home, "SELECT end_reason FROM capture_spans"), QStringLiteral("quit"));
}
