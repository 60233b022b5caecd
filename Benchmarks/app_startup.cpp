// The Zorvik program's start-up and idle cost, each as a ratio to a minimal
// QApplication that shows one QSystemTrayIcon (this program run with
// --reference-tray), measured alternately in the same run:
// - capture status: process start to the line printed and the process ended,
//   against the reference's start to its tray icon shown and its line printed;
// - idle: wake-ups (context switches of all threads) per second of an idle
//   app (onboarding done, recording on, nothing changing on the desktop)
//   against the idle reference (ZORVIK_BENCH_IDLE_SECONDS, default 10);
// - first run: the same figure for a fresh home, where the welcome window
//   opens and animates: its cost on its own, not the idle app's.
// Start to the tray icon shown needs the tray icon; this build has none yet.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "UserDefaults.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using Stopwatch = std::chrono::steady_clock;
double seconds(Stopwatch::time_point start) { return std::chrono::duration<double>(Stopwatch::now() - start).count(); }

QString g_self;

QProcessEnvironment environmentIn(const QString& home)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    for (const char* name : { "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM" }) {
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

struct Home {
    QTemporaryDir directory;
    Home() { QDir().mkpath(directory.path() + QStringLiteral("/run")); }
    QString path() const { return directory.path(); }
};

/// What a home holds before the program starts in it.
using HomeSetUp = std::function<void(const Home&)>;

/// Onboarding done and the first panel shown, recording on: nothing opens at start-up.
void idleAppHome(const Home& home)
{
    zorvik::UserDefaults defaults(home.path() + QStringLiteral("/.config/app.zorvik.mac.conf"));
    defaults.setNumber(QStringLiteral("onboardingVersion"), 2);
    defaults.setBool(QStringLiteral("hasShownInitialPopover"), true);
    defaults.setBool(QStringLiteral("recordingEnabled"), true);
}

/// Runs a program to its end and returns the seconds it took, or a negative value on failure.
double runToEnd(const QString& program, const QStringList& arguments, const QByteArray& expected)
{
    Home home;
    QProcess process;
    process.setProcessEnvironment(environmentIn(home.path()));
    const auto started = Stopwatch::now();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || !process.readAllStandardOutput().startsWith(expected))
        return -1;
    return seconds(started);
}

qint64 contextSwitches(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

/// Wake-ups per second of a started program once `ready` says it has started.
double idleWakeups(const QString& program, const QStringList& arguments, const std::function<bool(const Home&)>& ready,
                   int idleSeconds, const HomeSetUp& setUp = {})
{
    Home home;
    if (setUp)
        setUp(home);
    QProcess process;
    process.setProcessEnvironment(environmentIn(home.path()));
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return -1;
    QElapsedTimer wait;
    wait.start();
    while (!ready(home)) {
        if (wait.elapsed() > 20000 || process.state() != QProcess::Running)
            return -1;
        QThread::msleep(20);
    }
    QThread::msleep(500); // let start-up work settle
    const qint64 before = contextSwitches(process.processId());
    QThread::sleep(unsigned(idleSeconds));
    const qint64 after = contextSwitches(process.processId());
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    return double(after - before) / idleSeconds;
}

void captureStatus(benchmark::State& state)
{
    const QString zorvik = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const double app = runToEnd(zorvik, { QStringLiteral("--capture-status") }, "{\"accessibility\":");
        const double tray = runToEnd(g_self, { QStringLiteral("--reference-tray") }, "shown");
        if (app < 0 || tray < 0) {
            state.SkipWithError("a program did not print its line");
            break;
        }
        ours += app;
        reference += tray;
    }
    const double n = double(state.iterations());
    state.counters["zorvik_ms"] = ours / n * 1e3;
    state.counters["reference_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
}

/// Wake-ups per second of the app started in a home made by `setUp`, against the idle reference.
void measureIdle(benchmark::State& state, const HomeSetUp& setUp)
{
    const int idleSeconds = qEnvironmentVariableIntValue("ZORVIK_BENCH_IDLE_SECONDS") > 0
        ? qEnvironmentVariableIntValue("ZORVIK_BENCH_IDLE_SECONDS")
        : 10;
    const QString zorvik = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");
    double ours = 0, reference = 0;
    for (auto _ : state) {
        ours = idleWakeups(
            zorvik, {},
            [](const Home& home) { return QFileInfo::exists(home.path() + QStringLiteral("/run/app.zorvik.mac.sock")); },
            idleSeconds, setUp);
        reference = idleWakeups(g_self, { QStringLiteral("--reference-tray"), QStringLiteral("--stay") },
                                [](const Home& home) { return QFileInfo::exists(home.path() + QStringLiteral("/shown")); },
                                idleSeconds);
        if (ours < 0 || reference < 0) {
            state.SkipWithError("a program did not start");
            break;
        }
    }
    state.counters["zorvik_wakeups_per_s"] = ours;
    state.counters["reference_wakeups_per_s"] = reference;
    // A reference that never woke leaves no ratio to give: the figures stand alone.
    if (reference > 0)
        state.counters["ratio"] = ours / reference;
    else
        state.SetLabel("the reference woke 0 times: no ratio");
}

void idle(benchmark::State& state) { measureIdle(state, idleAppHome); }

void firstRun(benchmark::State& state) { measureIdle(state, {}); }

BENCHMARK(captureStatus)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(idle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(firstRun)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The reference: a QApplication that shows one tray icon and says so.
int referenceTray(int argc, char** argv, bool stay)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::white);
    QSystemTrayIcon tray { QIcon(pixmap) };
    tray.show();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    if (!stay)
        return 0;
    QFile marker(QDir::homePath() + QStringLiteral("/shown"));
    marker.open(QIODevice::WriteOnly);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--reference-tray") == 0) {
            bool stay = false;
            for (int other = 1; other < argc; ++other)
                stay = stay || std::strcmp(argv[other], "--stay") == 0;
            return referenceTray(argc, argv, stay);
        }
    }
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
