// History pages over a generated history of 1,000,000 events with captured
// text: the first page of a common term, a term that matches nothing (every
// row scanned) and a deep page, with the search index ready and not ready.
// Each figure is also given as "ratio": its time over a bare
//   SELECT event_id FROM activity_search WHERE instr(metadata, ?) > 0 OR instr(captured, ?) > 0
// scan of the whole search table, measured in the same run. The last
// benchmark measures how long a cancelled page read takes to return.
#include "ActivityPageCursor.h"
#include "ActivityStore.h"
#include "CancellationToken.h"
#include "SearchText.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace zorvik;

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr int eventCount = 1'000'000;
constexpr qint64 pageSize = 50;
constexpr Instant firstEvent = 1'700'000'000.0;
const QString commonTerm = QStringLiteral("report");
const QString missingTerm = QStringLiteral("zqxjvw");

const char* const words[] = {
    "the", "meeting", "notes", "budget", "review", "draft", "customer", "invoice", "schedule", "deploy",
    "server", "release", "feature", "planning", "design", "team", "update", "question", "answer", "project",
    "deadline", "summary", "résumé", "café", "Straße", "numbers", "quarter", "travel", "kitchen", "garden",
    "weather", "forecast", "library", "function", "variable", "commit", "branch", "merge", "ticket", "sprint",
};

struct Template {
    ActivityKind kind = ActivityKind::windowChanged;
    QString application;
    QString name;
    QString title;
    std::optional<QString> captured;
    SearchText text;
};

/// A few thousand distinct event shapes; their folded texts are computed once.
std::vector<Template> makeTemplates()
{
    std::mt19937 random(7);
    const auto sentence = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i) {
            if (i)
                text += i % 12 == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
            text += QString::fromUtf8(words[random() % std::size(words)]);
        }
        return text;
    };
    const QStringList apps { "org.gnome.TextEditor", "org.mozilla.firefox", "org.gnome.Terminal",
                             "org.libreoffice.LibreOffice", "com.slack.Slack" };
    std::vector<Template> templates;
    for (int i = 0; i < 4000; ++i) {
        Template t;
        const int roll = int(random() % 100);
        t.kind = roll < 55 ? ActivityKind::windowChanged : roll < 85 ? ActivityKind::contentChanged
            : roll < 90 ? ActivityKind::appshot : ActivityKind::click;
        t.application = apps[int(random() % apps.size())];
        t.name = t.application.section(u'.', -1);
        t.title = sentence(4) + (random() % 5 == 0 ? QStringLiteral(" ") + commonTerm : QString()) +
            QStringLiteral(" — ") + t.name;
        if (t.kind == ActivityKind::contentChanged || t.kind == ActivityKind::appshot)
            t.captured = sentence(30 + int(random() % 50));
        ActivityEvent event { .id = "x", .occurredAt = 0, .kind = t.kind,
                              .context = { .applicationID = t.application, .applicationName = t.name,
                                           .windowTitle = t.title },
                              .count = 1 };
        if (t.captured)
            event.content = ContentSnapshot(*t.captured, 40, false, ContentLimits::automatic);
        t.text = SearchText(event);
        templates.push_back(std::move(t));
    }
    return templates;
}

struct History {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ActivityStore> store;
    sqlite3* raw = nullptr;
    /// Time and id of the event halfway down the history.
    double middleTime = 0;
    QString middleID;
    double generationSeconds = 0;

    History()
    {
        path = dir.filePath("activity.sqlite");
        const auto started = Clock::now();
        { ActivityStore schema(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite); }
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(raw, "PRAGMA synchronous = OFF; PRAGMA cache_size = -1000000", nullptr, nullptr, nullptr);
        generate();
        generationSeconds = seconds(started);
        sqlite3_exec(raw, "PRAGMA cache_size = -2000", nullptr, nullptr, nullptr);
        store = std::make_unique<ActivityStore>(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
        std::fprintf(stderr, "generated %d events in %.1f s (%.0f MB)\n", eventCount, generationSeconds,
                     double(QFile(path).size()) / 1e6);
    }
    ~History() { sqlite3_close_v2(raw); }

    void generate()
    {
        const std::vector<Template> templates = makeTemplates();
        std::mt19937 random(11);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* event = nullptr;
        sqlite3_stmt* search = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO activity_events (id, occurred_at, kind, app_id, payload) "
                                "VALUES (?, ?, ?, ?, ?)", -1, &event, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO activity_search (event_id, occurred_at, kind, app_id, metadata, "
                                "captured) VALUES (?, ?, ?, ?, ?, ?)", -1, &search, nullptr);
        Instant at = firstEvent;
        for (int i = 0; i < eventCount; ++i) {
            const Template& t = templates[random() % templates.size()];
            // Several events often share one second.
            if (random() % 3 == 0)
                at += double(random() % 20000) / 1000.0;
            // UUID-shaped ids; the counter in front keeps the id indexes
            // appending, which makes generating the file much faster.
            const QByteArray id = QStringLiteral("%1-4A2B-8C3D-%2")
                                      .arg(i, 8, 10, QLatin1Char('0'))
                                      .arg(quint64(random()) << 16 | (random() & 0xFFFF), 12, 16, QLatin1Char('0'))
                                      .toUpper()
                                      .toUtf8();
            ActivityEvent e { .id = QString::fromUtf8(id), .occurredAt = at, .kind = t.kind,
                              .context = { .applicationID = t.application, .applicationName = t.name,
                                           .windowTitle = t.title },
                              .count = 1 };
            if (t.kind == ActivityKind::appshot)
                e.appshot = Appshot {};
            if (t.captured)
                e.content = ContentSnapshot(*t.captured, 40, false, ContentLimits::automatic);
            const QByteArray payload = e.encoded();
            const QByteArray kind = t.kind.rawValue().toUtf8();
            const QByteArray app = t.application.toUtf8();
            const QByteArray metadata = t.text.metadata().toUtf8();
            const QByteArray captured = t.text.captured().toUtf8();
            sqlite3_reset(event);
            sqlite3_bind_text(event, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(event, 2, at);
            sqlite3_bind_text(event, 3, kind.constData(), int(kind.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(event, 4, app.constData(), int(app.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(event, 5, payload.constData(), int(payload.size()), SQLITE_TRANSIENT);
            sqlite3_step(event);
            sqlite3_reset(search);
            sqlite3_bind_text(search, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(search, 2, at);
            sqlite3_bind_text(search, 3, kind.constData(), int(kind.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(search, 4, app.constData(), int(app.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(search, 5, metadata.constData(), int(metadata.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(search, 6, captured.constData(), int(captured.size()), SQLITE_TRANSIENT);
            sqlite3_step(search);
            if (i == eventCount / 2) {
                middleTime = at;
                middleID = e.id;
            }
        }
        sqlite3_finalize(event);
        sqlite3_finalize(search);
        sqlite3_exec(raw, "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_index', 1)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "ANALYZE; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }

    void setIndexReady(bool ready)
    {
        sqlite3_exec(raw, ready ? "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_index', 1)"
                                : "DELETE FROM activity_metadata WHERE key = 'search_index'",
                     nullptr, nullptr, nullptr);
    }

    /// The reference: a bare instr scan over the whole search table.
    double bareScan()
    {
        const auto started = Clock::now();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw, "SELECT event_id FROM activity_search WHERE instr(metadata, ?) > 0 "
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

    QString deepCursor(const QString& term) const
    {
        ActivityPageCursor cursor;
        cursor.from = 0;
        cursor.to = 1e10;
        cursor.timestamp = middleTime;
        cursor.eventID = middleID;
        cursor.query = term;
        cursor.includeContentInSearch = true;
        cursor.includeAppshotsInSearch = true;
        cursor.revision = 0;
        return cursor.encoded();
    }
};

History& history()
{
    static History instance;
    return instance;
}

enum class Scenario { commonFirstPage, missingTerm, deepPage };

void page(benchmark::State& state, Scenario scenario, bool ready)
{
    History& h = history();
    h.setIndexReady(ready);
    const QString term = scenario == Scenario::missingTerm ? missingTerm : commonTerm;
    const std::optional<QString> cursor =
        scenario == Scenario::deepPage ? std::optional(h.deepCursor(term)) : std::nullopt;
    double ours = 0, reference = 0;
    qsizetype events = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        const ActivityPage result = h.store->activityPage(0, 1e10, cursor, pageSize, term, {}, true);
        ours += seconds(started);
        events = result.events().size();
        reference += h.bareScan();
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
        std::atomic<Clock::time_point::rep> cancelledAt { 0 };
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            cancelledAt = Clock::now().time_since_epoch().count();
            token.cancel();
        });
        bool stopped = false;
        try {
            h.store->activityPage(0, 1e10, std::nullopt, pageSize, missingTerm, {}, true, {}, {}, token);
        } catch (const CancellationError&) {
            stopped = true;
        }
        const auto returned = Clock::now();
        canceller.join();
        if (!stopped) {
            state.SkipWithError("the page read finished before it was cancelled");
            break;
        }
        latencies.push_back(
            std::chrono::duration<double>(returned - Clock::time_point(Clock::duration(cancelledAt.load()))).count());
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
