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

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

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

    QStringList operations() const
    {
        QStringList result;
        QFile file(m_home.path() + QStringLiteral("/.local/state/Zorvik/diagnostics.0.jsonl"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    result.append(QJsonDocument::fromJson(line).object().value(QStringLiteral("operation")).toString());
            }
        }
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

TEST_F(AppProcessTest, SecondCopyHandsOverAndEnds)
{
    QProcess& first = startPrimary();
    QProcess& second = start({});
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_LT(timer.elapsed(), 2000);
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

TEST_F(AppProcessTest, OnboardingSnapshotsRenderTheWindowOfEachStep)
{
    for (const char* state : { "onboarding-welcome", "onboarding-model", "onboarding-done" }) {
        const QString path = m_home.path() + QStringLiteral("/shots/") + QString::fromUtf8(state) + QStringLiteral(".png");
        QProcess& process = start({ QStringLiteral("--snapshot"), path, QStringLiteral("--snapshot-state"),
                                    QString::fromUtf8(state) });
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QImage image(path);
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(560, 600)) << state;
    }
}

TEST_F(AppProcessTest, SnapshotOfThePanelWritesThePictureAndEnds)
{
    for (const char* state : { "timeline", "settings", "anything" }) {
        const QString path = m_home.path() + QStringLiteral("/shots/") + QString::fromUtf8(state) + QStringLiteral(".png");
        QProcess& process = start({ QStringLiteral("--snapshot"), path, QStringLiteral("--snapshot-state"),
                                    QString::fromUtf8(state) });
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << state;
        EXPECT_TRUE(process.readAllStandardOutput().startsWith("Saved Zorvik preview to ")) << state;
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(432, 728)) << state;
    }
}

TEST_F(AppProcessTest, MachineShuttingDownTakesTheSameShutDown)
{
    // A private bus stands in for the system bus, with this test as logind on it.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--address=unix:path=") + m_home.path() + QStringLiteral("/system_bus"),
                                                QStringLiteral("--print-address") });
    if (!bus.waitForStarted(5000))
        GTEST_SKIP() << "dbus-daemon is not installed";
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
