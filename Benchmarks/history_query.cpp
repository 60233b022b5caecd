// The history query service over a generated history of 1,000,000 events:
// the first page of a listing, the first page of a common term and a term
// that matches nothing (every row scanned), with window text shown and
// masked. Each figure is also given as "ratio": the service's time (a new
// service per request, the two revision reads, record building and masking)
// over the store's own activityPage with the same query, measured in the
// same run, alternating with it.
#include "GeneratedHistory.h"
#include "HistoryQueryService.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

constexpr qint64 pageSize = HistoryQueryService::maximumPageSize;

enum class Scenario { listFirstPage, searchFirstPage, searchMissingTerm };

void query(benchmark::State& state, Scenario scenario, bool personalData)
{
    History& h = history();
    const std::shared_ptr<ActivityStore> store(h.store.get(), [](ActivityStore*) {});
    const Instant from = firstEvent;
    const Instant to = h.lastTime + 1;
    const RedactionOptions masking(personalData);
    const std::optional<QString> term = scenario == Scenario::listFirstPage ? std::nullopt
        : scenario == Scenario::searchFirstPage                            ? std::optional(commonTerm)
                                                                           : std::optional(missingTerm);
    const qint64 revision = store->historyRevision();

    double ours = 0, reference = 0;
    qsizetype records = 0;
    for (auto _ : state) {
        auto started = Stopwatch::now();
        const ActivityPage page =
            store->activityPage(from, to, std::nullopt, pageSize, term, std::nullopt, true, true, std::nullopt);
        reference += seconds(started);
        benchmark::DoNotOptimize(page.events().size());

        started = Stopwatch::now();
        HistoryQueryService service(store, from, to, true, std::nullopt, revision, std::nullopt, std::nullopt,
                                    masking);
        const AIHistoryPage result = term ? service.search(*term, {}, {}, {}, {}, pageSize, CancellationToken::none())
                                          : service.list({}, {}, {}, pageSize, CancellationToken::none());
        ours += seconds(started);
        records = result.records.size();
        if (records != page.events().size()) {
            state.SkipWithError("the service and the store returned different pages");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["service_ms"] = ours / n * 1e3;
    state.counters["activityPage_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
    state.counters["records"] = double(records);
}

BENCHMARK_CAPTURE(query, listFirstPage, Scenario::listFirstPage, false)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(query, listFirstPage_personalData, Scenario::listFirstPage, true)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(query, searchFirstPage, Scenario::searchFirstPage, false)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(query, searchFirstPage_personalData, Scenario::searchFirstPage, true)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(query, searchMissingTerm, Scenario::searchMissingTerm, false)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
