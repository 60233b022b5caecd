// The real Zorvik program in a temporary home, offscreen.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "ActivityStoreTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace {

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

class AppProcessTest : public ::testing::Test {
protected:
    QTemporaryDir m_home;
    std::vector<std::unique_ptr<QProcess>> m_processes;

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(kProgram)) << "build the Zorvik program first";
        QDir().mkpath(runtimeDirectory());
        QFile::setPermissions(runtimeDirectory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        for (auto& process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QString runtimeDirectory() const { return m_home.path() + QStringLiteral("/run"); }

    QString m_systemBus;

    QProcessEnvironment environment() const
    {
        // No session bus, no test-host switch: the app as a user would start it, logging for real.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
        if (!m_systemBus.isEmpty())
            environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBus);
        return environment;
    }

    QProcess& start(const QStringList& arguments)
    {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *m_processes.back();
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(m_home.path());
        process.start(kProgram, arguments);
        EXPECT_TRUE(process.waitForStarted(5000));
        return process;
    }

    static bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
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

    QList<QJsonObject> records() const
    {
        QList<QJsonObject> result;
        QFile file(m_home.path() + QStringLiteral("/.local/state/Zorvik/diagnostics.0.jsonl"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    result.append(QJsonDocument::fromJson(line).object());
            }
        }
        return result;
    }

    QStringList operations() const
    {
        QStringList result;
        for (const QJsonObject& record : records())
            result.append(record.value(QStringLiteral("operation")).toString());
        return result;
    }

    /// Starts the recording copy and waits until it owns the single-instance socket.
    QProcess& startPrimary()
    {
        QProcess& process = start({});
        const QString socket = runtimeDirectory() + QStringLiteral("/app.zorvik.mac.sock");
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(socket) && operations().contains(QStringLiteral("appStartup")); }));
        return process;
    }

    static void terminate(QProcess& process, int signalNumber = SIGTERM) { ::kill(pid_t(process.processId()), signalNumber); }

    QString historyFile() const { return m_home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite"); }

    /// One number the history file answers, or -1 when it cannot be read.
    qint64 historyCount(const char* sql) const
    {
        sqlite3* database = nullptr;
        qint64 result = -1;
        if (sqlite3_open_v2(QFile::encodeName(historyFile()).constData(), &database, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK) {
            sqlite3_busy_timeout(database, 2000);
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                result = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(database);
        return result;
    }

    /// A history of `count` events none of which has its search row yet, as
    /// a file written before the keyword index existed.
    void writeUnindexedHistory(int count) const
    {
        {
            zorvik::ActivityStore store(QUrl::fromLocalFile(historyFile()), zorvik::ActivityStore::AccessMode::readWrite);
            zorvik::ActivityEvent event = zorvik::test::storeEvent(QStringLiteral("template"), 1700000000);
            event.context.windowTitle = QStringLiteral("template report draft — quarterly numbers");
            store.append(event);
        }
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(historyFile()).constData(), &database, SQLITE_OPEN_READWRITE,
                                  nullptr),
                  SQLITE_OK);
        const QByteArray script = QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO activity_events (id, occurred_at, kind, app_id, payload) "
            "SELECT printf('event-%d', i), occurred_at + i, kind, app_id, "
            "CAST(replace(CAST(payload AS TEXT), 'template', printf('event-%d', i)) AS BLOB) "
            "FROM n, activity_events WHERE id = 'template';"
            "DELETE FROM activity_events WHERE id = 'template';"
            "DELETE FROM activity_search;"
            "DROP TRIGGER activity_search_trigrams_insert;"
            "DROP TRIGGER activity_search_trigrams_delete;"
            "DROP TRIGGER activity_search_trigrams_update;"
            "DROP TABLE activity_search_trigrams;"
            "DELETE FROM activity_metadata WHERE key LIKE 'search%';"
            "COMMIT;").arg(count).toUtf8();
        char* message = nullptr;
        const int result = sqlite3_exec(database, script.constData(), nullptr, nullptr, &message);
        EXPECT_EQ(result, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close_v2(database);
    }
};

} // namespace

TEST_F(AppProcessTest, CaptureStatusPrintsOneLineAndCreatesNothing)
{
    QProcess& process = start({ QStringLiteral("--capture-status") });
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // Without a session bus there is no accessibility bus to trust.
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("{\"accessibility\":false}\n"));
    const QStringList entries = QDir(m_home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, QStringList { QStringLiteral("run") });
    EXPECT_TRUE(QDir(runtimeDirectory()).isEmpty());
}

TEST_F(AppProcessTest, WithoutADisplayItSaysSoPlainlyAndEnds)
{
    const struct {
        const char* language;
        QString message;
    } cases[] = {
        { "en", "Zorvik needs a graphical session (X11 or Wayland), and there is none here: neither DISPLAY nor "
                "WAYLAND_DISPLAY is set. Start Zorvik from your desktop.\n" },
        { "zh-Hans", "Zorvik 需要图形会话（X11 或 Wayland），但这里没有：DISPLAY 和 WAYLAND_DISPLAY 都未设置。"
                     "请在桌面上启动 Zorvik。\n" },
    };
    for (const auto& c : cases) {
        for (const QStringList& arguments : { QStringList {}, QStringList { QStringLiteral("--demo") } }) {
            SCOPED_TRACE(std::string(c.language) + " " + arguments.join(' ').toStdString());
            QProcessEnvironment bare = environment();
            bare.remove(QStringLiteral("QT_QPA_PLATFORM"));
            bare.insert(QStringLiteral("ZORVIK_LANGUAGE"), QString::fromUtf8(c.language));
            QProcess process;
            process.setProcessEnvironment(bare);
            process.start(kProgram, arguments);
            ASSERT_TRUE(process.waitForFinished(10000));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 1);
            EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), c.message);
            EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
            const QStringList entries
                = QDir(m_home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            EXPECT_EQ(entries, QStringList { QStringLiteral("run") });
        }
    }
}

TEST_F(AppProcessTest, ASnapshotWithoutAPathEndsWithOneLineAndStatusOne)
{
    for (const QStringList& arguments : { QStringList { QStringLiteral("--snapshot") },
                                          QStringList { QStringLiteral("--snapshot"), QStringLiteral("--live") } }) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess& process = start(arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const QByteArray error = process.readAllStandardError();
        EXPECT_TRUE(error.startsWith("Zorvik: --snapshot needs the path")) << error.toStdString();
        EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        // Nothing was started: no history, no settings.
        EXPECT_FALSE(QFileInfo::exists(m_home.path() + QStringLiteral("/.local/share")));
    }
}

TEST_F(AppProcessTest, SecondCopyHandsOverAndEnds)
{
    QProcess& first = startPrimary();
    QProcess& second = start({});
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_LT(timer.elapsed(), 2000) << "ended " << timer.elapsed() << " ms after the signal";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // Only the first copy started up.
    EXPECT_EQ(operations().count(QStringLiteral("appStartup")), 1);

    // --capture-status answers beside it; a demo copy keeps running beside it.
    QProcess& status = start({ QStringLiteral("--capture-status") });
    ASSERT_TRUE(status.waitForFinished(5000));
    EXPECT_EQ(status.exitCode(), 0);
    QProcess& demo = start({ QStringLiteral("--demo") });
    EXPECT_FALSE(demo.waitForFinished(1500));
    EXPECT_EQ(demo.state(), QProcess::Running);
}

TEST_F(AppProcessTest, TerminationSignalsShutDownOnceInOrder)
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signalNumber);
        QFile::remove(m_home.path() + QStringLiteral("/.local/state/Zorvik/diagnostics.0.jsonl"));
        QProcess& process = startPrimary();
        // A second request while the first runs must change nothing.
        terminate(process, signalNumber);
        terminate(process, SIGTERM);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QStringList records = operations();
        EXPECT_EQ(records.count(QStringLiteral("appShutdown")), 1) << records.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(records.constLast(), QStringLiteral("appShutdown"));
    }
}

TEST_F(AppProcessTest, CopyThatDiedLeavesNoLockBehind)
{
    QProcess& crashed = startPrimary();
    terminate(crashed, SIGKILL);
    ASSERT_TRUE(crashed.waitForFinished(5000));
    QProcess& next = startPrimary();
    EXPECT_FALSE(next.waitForFinished(1000));
    EXPECT_EQ(next.state(), QProcess::Running);
}

// A snapshot says one line on standard output and nothing on standard error.
TEST_F(AppProcessTest, OnboardingSnapshotsRenderTheWindowOfEachStep)
{
    for (const char* state : { "onboarding-welcome", "onboarding-model", "onboarding-done" }) {
        const QString path = m_home.path() + QStringLiteral("/shots/") + QString::fromUtf8(state) + QStringLiteral(".png");
        QProcess& process = start({ QStringLiteral("--snapshot"), path, QStringLiteral("--snapshot-state"),
                                    QString::fromUtf8(state) });
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << state;
        EXPECT_EQ(process.readAllStandardError(), QByteArray()) << state;
        const QImage image(path);
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(560, 600)) << state;
    }
}

TEST_F(AppProcessTest, SnapshotOfThePanelWritesThePictureAndEnds)
{
    for (const char* state : { "timeline", "settings", "chat-expanded" }) {
        const QString path = m_home.path() + QStringLiteral("/shots/") + QString::fromUtf8(state) + QStringLiteral(".png");
        QProcess& process = start({ QStringLiteral("--snapshot"), path, QStringLiteral("--snapshot-state"),
                                    QString::fromUtf8(state) });
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << state;
        EXPECT_TRUE(process.readAllStandardOutput().startsWith("Saved Zorvik preview to ")) << state;
        EXPECT_EQ(process.readAllStandardError(), QByteArray()) << state;
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(432, 728)) << state;
    }
}

// A state no snapshot has is a mistake on the command line: one line that
// names the known states, status 1, no picture and nothing started.
TEST_F(AppProcessTest, AnUnknownSnapshotStateEndsWithTheKnownNamesAndWritesNoFile)
{
    const QString path = m_home.path() + QStringLiteral("/shots/anything.png");
    QProcess& process = start({ QStringLiteral("--snapshot"), path, QStringLiteral("--snapshot-state"),
                                QStringLiteral("anything") });
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray error = process.readAllStandardError();
    EXPECT_TRUE(error.startsWith("Zorvik: ")) << error.toStdString();
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    for (const char* known : { "\"anything\"", "timeline", "settings-end", "onboarding-model" })
        EXPECT_TRUE(error.contains(known)) << known << " missing from: " << error.toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(m_home.path() + QStringLiteral("/.local/share")));
}

TEST_F(AppProcessTest, MachineShuttingDownTakesTheSameShutDown)
{
    // A private bus stands in for the system bus, with this test as logind on it.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--address=unix:path=") + m_home.path() + QStringLiteral("/system_bus"),
                                                QStringLiteral("--print-address") });
    ASSERT_TRUE(bus.waitForStarted(5000)) << "dbus-daemon did not start (scripts/setup installs it)";
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    m_systemBus = QString::fromUtf8(bus.readLine()).trimmed();
    {
        QDBusConnection logind = QDBusConnection::connectToBus(m_systemBus, QStringLiteral("fake-logind"));
        ASSERT_TRUE(logind.isConnected());
        ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

        QProcess& process = startPrimary();
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForShutdown"));
        signal << true;
        // Sent until it arrives: the app subscribes during start-up.
        EXPECT_TRUE(waitFor([&] {
            logind.send(signal);
            return process.waitForFinished(200);
        }));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(operations().count(QStringLiteral("appShutdown")), 1);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    bus.terminate();
    bus.waitForFinished(5000);
}

TEST_F(AppProcessTest, TerminationDuringTheFirstIndexingOfALargeHistoryEndsPromptlyAndKeepsItsWork)
{
    // Enough events that building their search rows takes far longer than the
    // shut-down may.
    constexpr int count = 30000;
    writeUnindexedHistory(count);
    ASSERT_EQ(historyCount("SELECT count(*) FROM activity_events"), count);

    QProcess& process = start({});
    // Terminated while the build runs: some batches are in, most are not.
    ASSERT_TRUE(waitFor([&] { return historyCount("SELECT count(*) FROM activity_search") > 0; }, 30000));
    terminate(process);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_LT(timer.elapsed(), 2000) << "ended " << timer.elapsed() << " ms after the signal";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(operations().constLast(), QStringLiteral("appShutdown"));
    const qint64 kept = historyCount("SELECT count(*) FROM activity_search");
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, count);
    EXPECT_EQ(historyCount("SELECT count(*) FROM activity_metadata WHERE key = 'search_index'"), 0);

    // The next start goes on from there and completes the index.
    QProcess& next = start({});
    EXPECT_TRUE(waitFor([&] { return historyCount("SELECT count(*) FROM activity_metadata WHERE key = 'search_index'") == 1; },
                        120000));
    EXPECT_EQ(historyCount("SELECT count(*) FROM activity_search"), count);
    EXPECT_TRUE(waitFor([&] { return operations().count(QStringLiteral("appStartup")) == 2; }));
    terminate(next);
    ASSERT_TRUE(next.waitForFinished(10000));
    EXPECT_EQ(next.exitCode(), 0);
}

TEST_F(AppProcessTest, SettingsThatAreNoFileAreSkippedAndLogged)
{
    // A named pipe in place of the settings file would block the first read of
    // a setting for good, before the lock, the tray and the log exist.
    const QString settings = m_home.path() + QStringLiteral("/.config/app.zorvik.mac.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);

    QProcess& process = startPrimary();
    ASSERT_EQ(process.state(), QProcess::Running);
    ASSERT_TRUE(waitFor([&] { return operations().contains(QStringLiteral("settingsRead")); }));
    QJsonObject refusal;
    for (const QJsonObject& record : records()) {
        if (record.value(QStringLiteral("operation")).toString() == QStringLiteral("settingsRead"))
            refusal = record;
    }
    EXPECT_EQ(refusal.value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(refusal.value(QStringLiteral("failure")).toObject().value(QStringLiteral("kind")).toString(),
              QStringLiteral("storage"));
    terminate(process);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    // The pipe is left as it was.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
