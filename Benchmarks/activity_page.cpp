// History pages over a generated history of 1,000,000 events with captured
// text. Keyword pages: the first page of a common term, a deep page (from the
// middle of the history), a term that matches nothing, two rare terms
// together (first and deep page), and terms too short for the trigram index
// (two characters: a common one and one that matches nothing), with the
// search index ready; some of them also with the search index not ready.
// Each figure is also given as "ratio": its time over a bare
//   SELECT event_id FROM activity_search WHERE instr(metadata, ?) > 0 OR instr(captured, ?) > 0
// scan of the whole search table, and with the index ready as "ratio_walk":
// its time over the same page read by the plain walk of the search table
// along the page order (the statement used before the trigram index),
// measured in the same run. "trigramIndex" reports the index's build time at
// the first opening of the history and its size. The last benchmark
// measures how long a cancelled page read takes to return (a read that
// walks the whole search table, or decodes every event without it).
#include "ActivityPageCursor.h"
#include "CancellationToken.h"
#include "GeneratedHistory.h"
#include "SearchQuery.h"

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

/// The page read by walking the search table along the page order and
/// checking every row with instr, as keyword pages were read before the
/// trigram index; limit + 1 rows, payloads decoded.
double walkPage(History& h, const QString& query, const std::optional<ActivityPageCursor>& cursor)
{
    const auto started = Stopwatch::now();
    const QStringList terms = SearchQuery::parse(query)->terms();
    QString sql = QStringLiteral("SELECT s.occurred_at, s.event_id, e.payload\n"
                                 "FROM activity_search AS s CROSS JOIN activity_events AS e\n"
                                 "WHERE e.id = s.event_id AND s.occurred_at >= ? AND s.occurred_at < ?");
    if (cursor)
        sql += QStringLiteral(" AND (s.occurred_at < ? OR (s.occurred_at = ? AND s.event_id < ?))");
    for (qsizetype i = 0; i < terms.size(); ++i)
        sql += QStringLiteral(" AND (instr(s.metadata, ?) > 0 OR instr(s.captured, ?) > 0)");
    sql += QStringLiteral("\nORDER BY s.occurred_at DESC, s.event_id DESC LIMIT ?");
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(h.raw, sql.toUtf8().constData(), -1, &statement, nullptr);
    int index = 1;
    sqlite3_bind_double(statement, index++, 0);
    sqlite3_bind_double(statement, index++, 1e10);
    QList<QByteArray> texts;
    if (cursor) {
        texts.append(cursor->eventID.toUtf8());
        sqlite3_bind_double(statement, index++, cursor->timestamp);
        sqlite3_bind_double(statement, index++, cursor->timestamp);
        sqlite3_bind_text(statement, index++, texts.last().constData(), int(texts.last().size()), SQLITE_TRANSIENT);
    }
    for (const QString& term : terms) {
        texts.append(term.toUtf8());
        sqlite3_bind_text(statement, index++, texts.last().constData(), int(texts.last().size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, index++, texts.last().constData(), int(texts.last().size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int64(statement, index, pageSize + 1);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const ActivityEvent event = ActivityEvent::decode(QByteArray(
            static_cast<const char*>(sqlite3_column_blob(statement, 2)), sqlite3_column_bytes(statement, 2)));
        benchmark::DoNotOptimize(event);
        ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(rows);
    return seconds(started);
}

ActivityPageCursor deepPosition(const History& h, const QString& term)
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
    return cursor;
}

enum class Scenario {
    commonFirstPage, missingTerm, deepPage, rareTerms, rareTermsDeepPage, shortCommonTerm, shortMissingTerm
};

QString queryOf(const History& h, Scenario scenario)
{
    switch (scenario) {
    case Scenario::missingTerm:
        return missingTerm;
    case Scenario::rareTerms:
    case Scenario::rareTermsDeepPage:
        return h.rareTerms;
    case Scenario::shortCommonTerm:
        return QStringLiteral("re");
    case Scenario::shortMissingTerm:
        return QStringLiteral("猫狗");
    default:
        return commonTerm;
    }
}

void page(benchmark::State& state, Scenario scenario, bool ready)
{
    History& h = history();
    h.setIndexReady(ready);
    const QString query = queryOf(h, scenario);
    const std::optional<ActivityPageCursor> position =
        scenario == Scenario::deepPage || scenario == Scenario::rareTermsDeepPage
        ? std::optional(deepPosition(h, query))
        : std::nullopt;
    const std::optional<QString> cursor = position ? std::optional(position->encoded()) : std::nullopt;
    double ours = 0, reference = 0, walk = 0;
    qsizetype events = 0;
    for (auto _ : state) {
        const auto started = Stopwatch::now();
        const ActivityPage result = h.store->activityPage(0, 1e10, cursor, pageSize, query, {}, true);
        ours += seconds(started);
        events = result.events().size();
        reference += bareScan(h);
        if (ready)
            walk += walkPage(h, query, position);
    }
    h.setIndexReady(true);
    const double n = double(state.iterations());
    state.counters["page_ms"] = ours / n * 1e3;
    state.counters["bare_scan_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
    if (ready) {
        state.counters["walk_ms"] = walk / n * 1e3;
        state.counters["ratio_walk"] = ours / walk;
    }
    state.counters["events"] = double(events);
}

void trigramIndex(benchmark::State& state)
{
    const History& h = history();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.trigramIndexBytes);
    state.counters["build_s"] = h.trigramBuildSeconds;
    state.counters["index_MB"] = double(h.trigramIndexBytes) / 1e6;
    state.counters["search_table_MB"] = double(h.searchTableBytes) / 1e6;
    state.counters["size_ratio"] = double(h.trigramIndexBytes) / double(h.searchTableBytes);
}

void cancellation(benchmark::State& state, bool ready)
{
    History& h = history();
    h.setIndexReady(ready);
    // A read that takes long: with the search index, a term too short for
    // the trigram index that matches nothing (the whole table is walked).
    const QString term = ready ? QStringLiteral("猫狗") : missingTerm;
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
            h.store->activityPage(0, 1e10, std::nullopt, pageSize, term, {}, true, {}, {}, token);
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

BENCHMARK(trigramIndex)->Iterations(1);
BENCHMARK_CAPTURE(page, commonFirstPage_ready, Scenario::commonFirstPage, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(page, missingTerm_ready, Scenario::missingTerm, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(page, deepPage_ready, Scenario::deepPage, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(page, rareTerms_ready, Scenario::rareTerms, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(page, rareTermsDeepPage_ready, Scenario::rareTermsDeepPage, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(page, shortCommonTerm_ready, Scenario::shortCommonTerm, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(page, shortMissingTerm_ready, Scenario::shortMissingTerm, true)->Unit(benchmark::kMillisecond)->Iterations(3);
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
