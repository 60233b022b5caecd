// History pages over a generated history of 1,000,000 events with captured
// text: the first page of a common term, a term that matches nothing (every
// row scanned) and a deep page, with the search index ready and not ready.
// Each figure is also given as "ratio": its time over a bare
//   SELECT event_id FROM activity_search WHERE instr(metadata, ?) > 0 OR instr(captured, ?) > 0
// scan of the whole search table, measured in the same run. The last
// benchmark measures how long a cancelled page read takes to return.
#include "ActivityPageCursor.h"
#include "CancellationToken.h"
#include "GeneratedHistory.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

constexpr qint64 pageSize = 50;

/// The reference: a bare instr scan over the whole search table.
double bareScan(History& h)
{
    const auto started = Stopwatch::now();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(h.raw, "SELECT event_id FROM activity_search WHERE instr(metadata, ?) > 0 "
                            "OR instr(captured, ?) > 0", -1, &statement, nullptr);
    const QByteArray term = missingTerm.toUtf8();
    sqlite3_bind_text(statement, 1, term.constData(), int(term.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, term.constData(), int(term.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(rows);
    return seconds(started);
}

QString deepCursor(const History& h, const QString& term)
{
    ActivityPageCursor cursor;
    cursor.from = 0;
    cursor.to = 1e10;
    cursor.timestamp = h.middleTime;
    cursor.eventID = h.middleID;
    cursor.query = term;
    cursor.includeContentInSearch = true;
    cursor.includeAppshotsInSearch = true;
    cursor.revision = 0;
    return cursor.encoded();
}

enum class Scenario { commonFirstPage, missingTerm, deepPage };

void page(benchmark::State& state, Scenario scenario, bool ready)
{
    History& h = history();
    h.setIndexReady(ready);
    const QString term = scenario == Scenario::missingTerm ? missingTerm : commonTerm;
    const std::optional<QString> cursor =
        scenario == Scenario::deepPage ? std::optional(deepCursor(h, term)) : std::nullopt;
    double ours = 0, reference = 0;
    qsizetype events = 0;
    for (auto _ : state) {
        const auto started = Stopwatch::now();
        const ActivityPage result = h.store->activityPage(0, 1e10, cursor, pageSize, term, {}, true);
        ours += seconds(started);
        events = result.events().size();
        reference += bareScan(h);
    }
    h.setIndexReady(true);
    const double n = double(state.iterations());
    state.counters["page_ms"] = ours / n * 1e3;
    state.counters["bare_scan_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
    state.counters["events"] = double(events);
}

void cancellation(benchmark::State& state, bool ready)
{
    History& h = history();
    h.setIndexReady(ready);
    std::vector<double> latencies;
    for (auto _ : state) {
        const CancellationToken token;
        std::atomic<Stopwatch::time_point::rep> cancelledAt { 0 };
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            cancelledAt = Stopwatch::now().time_since_epoch().count();
            token.cancel();
        });
        bool stopped = false;
        try {
            h.store->activityPage(0, 1e10, std::nullopt, pageSize, missingTerm, {}, true, {}, {}, token);
        } catch (const CancellationError&) {
            stopped = true;
        }
        const auto returned = Stopwatch::now();
        canceller.join();
        if (!stopped) {
            state.SkipWithError("the page read finished before it was cancelled");
            break;
        }
        latencies.push_back(
            std::chrono::duration<double>(returned - Stopwatch::time_point(Stopwatch::duration(cancelledAt.load()))).count());
    }
    h.setIndexReady(true);
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    double total = 0;
    for (double x : latencies)
        total += x;
    state.counters["cancel_mean_ms"] = total / double(latencies.size()) * 1e3;
    state.counters["cancel_max_ms"] = latencies.back() * 1e3;
}

BENCHMARK_CAPTURE(page, commonFirstPage_ready, Scenario::commonFirstPage, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(page, missingTerm_ready, Scenario::missingTerm, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(page, deepPage_ready, Scenario::deepPage, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(page, commonFirstPage_notReady, Scenario::commonFirstPage, false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(page, missingTerm_notReady, Scenario::missingTerm, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(page, deepPage_notReady, Scenario::deepPage, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(cancellation, ready, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(cancellation, notReady, false)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
