// How long after a change the recording is in the database, against the
// recorder's own timers. The Zorvik program records the Qt test window in
// front; each iteration gives the window a new title and polls the database
// (read-only) until the row is committed:
// - title change to the window_changed row, against the 0.12 s debounce of
//   the title notice and the 2 s settle of a context change;
// - settle to the content_changed row: the title and the visible text
//   change together, and the new text must be stored once the change has
//   settled (the same 2.12 s), after the text walk and the write.
// "beyond_timers_ms" is the mean time past the timers (goal at most 50 ms),
// with the median and the worst iteration beside it; "ratio" is the mean
// latency over the timers. Runs inside scripts/desktop-session; elsewhere it says so and
// does nothing.

#include "RecordingBench.h"
#include "TestWindow.h"

#include "Recording/NativeActivityRecorder.h"
#include "ContextChangeCoalescer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>

namespace {

using zorvik::bench::RecordedRows;
using zorvik::bench::RecordingProgram;
using zorvik::test::TestWindow;
using Stopwatch = std::chrono::steady_clock;

/// The debounce of the title notice and the settle of the change it starts.
constexpr double kTimers = zorvik::NativeActivityRecorder::accessibilityDebounce
    + zorvik::ContextChangeCoalescer::quietPeriod;
constexpr double kGoalMs = 50;
/// Longest wait for one row.
constexpr int kRowTimeoutMs = 15000;

double seconds(Stopwatch::time_point start) { return std::chrono::duration<double>(Stopwatch::now() - start).count(); }

/// The test window in front and the program recording it.
struct Recording {
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<RecordingProgram> program;
    std::unique_ptr<RecordedRows> rows;
    QString error;

    explicit Recording(bool captureContent)
    {
        window = std::make_unique<TestWindow>(
            TestWindow::Toolkit::qt, QStringList { QStringLiteral("--class"), QStringLiteral("ZorvikBenchRecording"),
                                                   QStringLiteral("--title"), QStringLiteral("Bench start") });
        if (!window->start() || !window->command(QStringLiteral("focus edit"))) {
            error = QStringLiteral("the test window did not start: ") + window->errorString();
            return;
        }
        program = std::make_unique<RecordingProgram>([captureContent](zorvik::UserDefaults& defaults) {
            defaults.setBool(QStringLiteral("captureAppContent"), captureContent);
        });
        rows = std::make_unique<RecordedRows>(program->database());
        // Recording has begun once the window in front is in the history.
        if (!rows->waitFor("app_activated", QStringLiteral("Bench start"), 20000))
            error = QStringLiteral("Zorvik recorded nothing of the window in front");
        // Past the first settle and its content capture.
        zorvik::bench::spin(3000);
    }
};

/// Runs one iteration per title: the change, then the wait for its row.
void measure(benchmark::State& state, bool content)
{
    Recording recording(content);
    if (!recording.error.isEmpty()) {
        state.SkipWithError(recording.error.toStdString().c_str());
        return;
    }
    QList<double> beyond;
    int index = 0;
    for (auto _ : state) {
        ++index;
        const QString title = QStringLiteral("Bench title %1").arg(index);
        const QString text = QStringLiteral("Bench text %1 of the settled window").arg(index);
        const auto changed = Stopwatch::now();
        if (!recording.window->command(QStringLiteral("title ") + title)
            || (content && !recording.window->command(QStringLiteral("text ") + text))) {
            state.SkipWithError(recording.window->errorString().toStdString().c_str());
            return;
        }
        const bool stored = content ? recording.rows->waitFor("content_changed", text, kRowTimeoutMs)
                                    : recording.rows->waitFor("window_changed", title, kRowTimeoutMs);
        const double latency = seconds(changed);
        if (!stored) {
            state.SkipWithError("no row within 15 s");
            return;
        }
        state.SetIterationTime(latency);
        beyond.append(latency - kTimers);
        // The next change starts a burst of its own.
        zorvik::bench::spin(500);
    }
    std::sort(beyond.begin(), beyond.end());
    const double mean = std::accumulate(beyond.begin(), beyond.end(), 0.0) / double(beyond.size());
    state.counters["latency_ms"] = (kTimers + mean) * 1e3;
    state.counters["timers_ms"] = kTimers * 1e3;
    state.counters["beyond_timers_ms"] = mean * 1e3;
    state.counters["median_beyond_timers_ms"] = beyond[beyond.size() / 2] * 1e3;
    state.counters["max_beyond_timers_ms"] = beyond.last() * 1e3;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["ratio"] = (kTimers + mean) / kTimers;
}

void BM_TitleChangeToWindowChangedRow(benchmark::State& state) { measure(state, false); }
void BM_SettleToContentChangedRow(benchmark::State& state) { measure(state, true); }

BENCHMARK(BM_TitleChangeToWindowChangedRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SettleToContentChangedRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!zorvik::bench::insideDesktopSession("bench-recording_latency"))
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
