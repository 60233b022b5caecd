// What recording costs while nothing changes: the CPU time of the Zorvik
// program recording the Qt test window in front (its settings as a new user
// has them, content capture on), against an idle Qt program: the same test
// window in front with its cursor blinking, measured alone just before over
// a quiet window of the same length in the same run.
// ZORVIK_BENCH_RECORDING_IDLE_SECONDS sets the window (default 60 s).
// Counters: CPU milliseconds from /proc/<pid>/stat (utime + stime, clock
// ticks, "_cpu_ms") and from the scheduler's nanosecond counts of every
// thread ("_scheduled_ms"); the recorded window's own CPU while recorded (it
// answers the recorder's reads) and that of an idle Qt window behind it
// (which, asked nothing and drawing nothing, uses next to none); "ratio" is
// Zorvik over the reference, scheduler counts (goal at most 1.2). Runs
// inside scripts/desktop-session; elsewhere it says so and does nothing.

#include "RecordingBench.h"
#include "TestWindow.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <memory>
#include <optional>

namespace {

using zorvik::bench::ProcessCPU;
using zorvik::bench::RecordedRows;
using zorvik::bench::RecordingProgram;
using zorvik::test::TestWindow;

constexpr double kGoalRatio = 1.2;

int idleSeconds()
{
    const int configured = qEnvironmentVariableIntValue("ZORVIK_BENCH_RECORDING_IDLE_SECONDS");
    return configured > 0 ? configured : 60;
}

std::unique_ptr<TestWindow> window(const QString& className, const QString& title)
{
    auto result = std::make_unique<TestWindow>(
        TestWindow::Toolkit::qt, QStringList { QStringLiteral("--class"), className, QStringLiteral("--title"), title });
    if (!result->start())
        return nullptr;
    return result;
}

/// CPU used by each process over `seconds`, or nothing when one of them ended.
std::optional<QList<ProcessCPU>> cpuOver(int seconds, const QList<qint64>& processes)
{
    QList<ProcessCPU> before;
    for (qint64 pid : processes) {
        const std::optional<ProcessCPU> cpu = ProcessCPU::of(pid);
        if (!cpu)
            return std::nullopt;
        before.append(*cpu);
    }
    QThread::sleep(unsigned(seconds));
    QList<ProcessCPU> used;
    for (qsizetype index = 0; index < processes.size(); ++index) {
        const std::optional<ProcessCPU> cpu = ProcessCPU::of(processes[index]);
        if (!cpu)
            return std::nullopt;
        used.append({ cpu->ticksSeconds - before[index].ticksSeconds,
                      cpu->scheduledSeconds - before[index].scheduledSeconds });
    }
    return used;
}

void BM_IdleRecordingCPU(benchmark::State& state)
{
    // The window behind first, so that the one to record comes up in front of it.
    auto behind = window(QStringLiteral("ZorvikBenchIdleBehind"), QStringLiteral("Idle window behind"));
    auto front = window(QStringLiteral("ZorvikBenchIdleFront"), QStringLiteral("Idle front window"));
    if (!behind || !front || !front->command(QStringLiteral("focus edit"))) {
        state.SkipWithError("the test windows did not start");
        return;
    }
    const int seconds = idleSeconds();
    std::optional<QList<ProcessCPU>> reference, recording;
    for (auto _ : state) {
        // The reference: the window in front, idle (its cursor blinking), nothing recording.
        zorvik::bench::spin(1000);
        reference = cpuOver(seconds, { front->processId() });
        if (!reference) {
            state.SkipWithError("the test window ended");
            return;
        }

        RecordingProgram program;
        RecordedRows rows(program.database());
        if (!rows.waitFor("app_activated", QStringLiteral("Idle front window"), 20000)) {
            state.SkipWithError("Zorvik recorded nothing of the window in front");
            return;
        }
        // Past the first settle, its content capture and the start-up's own work.
        zorvik::bench::spin(5000);
        recording = cpuOver(seconds, { program.processId(), front->processId(), behind->processId() });
        if (!recording) {
            state.SkipWithError("a process ended during the quiet window");
            return;
        }
    }
    const ProcessCPU& alone = (*reference)[0];
    const ProcessCPU& ours = (*recording)[0];
    state.counters["idle_seconds"] = seconds;
    state.counters["zorvik_cpu_ms"] = ours.ticksSeconds * 1e3;
    state.counters["zorvik_scheduled_ms"] = ours.scheduledSeconds * 1e3;
    state.counters["reference_cpu_ms"] = alone.ticksSeconds * 1e3;
    state.counters["reference_scheduled_ms"] = alone.scheduledSeconds * 1e3;
    // What the recorded window spends while recorded (it answers the reads),
    // and the idle window behind (no cursor, nothing asked of it).
    state.counters["recorded_window_scheduled_ms"] = (*recording)[1].scheduledSeconds * 1e3;
    state.counters["window_behind_scheduled_ms"] = (*recording)[2].scheduledSeconds * 1e3;
    state.counters["ratio"] = alone.scheduledSeconds > 0 ? ours.scheduledSeconds / alone.scheduledSeconds : 0;
    state.counters["goal_ratio"] = kGoalRatio;
}

BENCHMARK(BM_IdleRecordingCPU)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!zorvik::bench::insideDesktopSession("bench-recording_idle"))
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
