// The diagnostic log's costs.
// record: the caller's cost of one DiagnosticLog::record call (building the
// record and queueing it), against a bare enqueue of a closure on the same
// serial queue (the reference); "ratio" is ours over the reference, measured
// in the same run. The queued file work is drained outside the timing.
// sweep: one forced retention sweep over four full 1 MiB files, against
// reading the same four files whole (the reference).
#include "DiagnosticLog.h"
#include "Files.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <unistd.h>

namespace zorvik {
struct DiagnosticLogInternals {
    static SerialQueue& queue(DiagnosticLog& log) { return log.m_queue; }
    static void sweep(DiagnosticLog& log, Instant at)
    {
        log.m_queue.sync([&] {
            const int fd = log.openDirectory();
            log.maintain(fd, at, true);
            ::close(fd);
        });
    }
};
} // namespace zorvik

namespace {

using namespace zorvik;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 1000;

void recordCall(benchmark::State& state)
{
    QTemporaryDir folder;
    auto clock = std::make_shared<ManualClock>(1772352902.0);
    DiagnosticLog log(folder.path() + "/log", DiagnosticLog::kDefaultMaxFileBytes, 4, 7, nullptr, clock);
    SerialQueue& queue = DiagnosticLogInternals::queue(log);
    const QUuid id = QUuid::createUuid();
    double ours = 0;
    double reference = 0;
    std::atomic<qint64> sink { 0 };
    // The worker is held while a batch is timed, so that both sides pay for
    // queueing alone and neither competes with the work it queued.
    auto hold = [&queue] {
        auto gate = std::make_shared<std::promise<void>>();
        queue.async([future = gate->get_future().share()] { future.wait(); });
        return gate;
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto gate = hold();
        state.ResumeTiming();
        auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            log.record(DiagnosticOperation::aiToolQuery, DiagnosticOutcome::succeeded, id, 12, i, true);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        gate->set_value();
        queue.drain();
        gate = hold();
        state.ResumeTiming();

        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            queue.async([&sink, i] { sink.fetch_add(i, std::memory_order_relaxed); });
        reference += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        gate->set_value();
        queue.drain();
        state.ResumeTiming();
    }
    const double calls = double(state.iterations()) * kBatch;
    state.counters["record_ns"] = ours / calls * 1e9;
    state.counters["enqueue_ns"] = reference / calls * 1e9;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(recordCall)->Iterations(100)->Unit(benchmark::kMillisecond);

QByteArray fullFile(Instant at)
{
    DiagnosticRecord record;
    record.timestamp = at;
    record.operation = DiagnosticOperation::historyWrite;
    record.outcome = DiagnosticOutcome::succeeded;
    record.operationID = QUuid::createUuid();
    record.durationMS = 5;
    record.count = 123;
    const QByteArray line = record.line();
    QByteArray contents;
    while (contents.size() + line.size() <= DiagnosticLog::kDefaultMaxFileBytes)
        contents += line;
    return contents;
}

void retentionSweep(benchmark::State& state)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/log";
    const Instant now = 1772352902.0;
    DiagnosticLog log(folder, DiagnosticLog::kDefaultMaxFileBytes, 4, 7, nullptr,
                      std::make_shared<ManualClock>(now));
    QDir().mkpath(folder);
    const QByteArray contents = fullFile(now - 3600);
    for (int index = 0; index < 4; ++index)
        Files::writeAtomically(folder + QStringLiteral("/diagnostics.%1.jsonl").arg(index), contents);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        DiagnosticLogInternals::sweep(log, now);
        ours += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        for (int index = 0; index < 4; ++index)
            benchmark::DoNotOptimize(
                Files::readIfExists(folder + QStringLiteral("/diagnostics.%1.jsonl").arg(index)));
        reference += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["sweep_ms"] = ours / double(state.iterations()) * 1e3;
    state.counters["read_ms"] = reference / double(state.iterations()) * 1e3;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(retentionSweep)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
