// The activity store against raw SQLite on a file with the same pragmas and
// schema, measured in the same run. "ratio" is the store's time over the
// reference's: appends (one transaction with the event and its search row
// each) and a busy day's read (5,000 events; the store's three day lists).
#include "ActivityStore.h"
#include "DayCalendar.h"
#include "SearchText.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace zorvik;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

ActivityEvent sampleEvent(int i, Instant at)
{
    ActivityKind kind = i % 50 == 0 ? ActivityKind::moment : i % 50 == 1 ? ActivityKind::appshot
                                                                          : ActivityKind::windowChanged;
    ActivityEvent event { .id = QStringLiteral("EVENT-%1").arg(i, 8, 10, QLatin1Char('0')),
                          .occurredAt = at,
                          .kind = kind,
                          .context = { .applicationID = "org.gnome.TextEditor",
                                       .applicationName = "Text Editor",
                                       .windowTitle = QStringLiteral("Quarterly report %1 — draft.md").arg(i % 17),
                                       .source = ActivitySource::fromReported("/home/me/Documents/report.md") },
                          .count = 1 };
    if (kind == ActivityKind::appshot)
        event.appshot = Appshot {};
    return event;
}

/// A raw connection with the store's pragmas on a file that has the store's schema.
struct RawConnection {
    sqlite3* db = nullptr;
    explicit RawConnection(const QString& path)
    {
        { ActivityStore schema(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite); }
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA secure_delete = ON;",
                     nullptr, nullptr, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
};

void bindText(sqlite3_stmt* statement, int index, const QByteArray& text)
{
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

/// Pre-encoded rows, so the reference pays only for SQLite.
struct RawRow {
    QByteArray id, kind, app, payload, metadata, captured;
    double at;
};

RawRow rawRow(const ActivityEvent& event)
{
    const SearchText text(event);
    return { event.id.toUtf8(), event.kind.rawValue().toUtf8(), event.context.applicationID.toUtf8(),
             event.encoded(), text.metadata().toUtf8(), text.captured().toUtf8(), event.occurredAt };
}

void rawAppend(RawConnection& raw, sqlite3_stmt* insert, sqlite3_stmt* search, const RawRow& row)
{
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_reset(insert);
    bindText(insert, 1, row.id);
    sqlite3_bind_double(insert, 2, row.at);
    bindText(insert, 3, row.kind);
    bindText(insert, 4, row.app);
    sqlite3_bind_blob(insert, 5, row.payload.constData(), int(row.payload.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(search);
    bindText(search, 1, row.id);
    sqlite3_bind_double(search, 2, row.at);
    bindText(search, 3, row.kind);
    bindText(search, 4, row.app);
    bindText(search, 5, row.metadata);
    bindText(search, 6, row.captured);
    sqlite3_step(search);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
}

const char* const insertSQL =
    "INSERT OR IGNORE INTO activity_events (id, occurred_at, kind, app_id, payload) VALUES (?, ?, ?, ?, ?)";
const char* const searchSQL = "INSERT OR REPLACE INTO activity_search (event_id, occurred_at, kind, app_id, "
                              "metadata, captured) VALUES (?, ?, ?, ?, ?, ?)";

void append(benchmark::State& state)
{
    QTemporaryDir dir;
    ActivityStore store(QUrl::fromLocalFile(dir.filePath("store/activity.sqlite")),
                        ActivityStore::AccessMode::readWrite);
    RawConnection raw(dir.filePath("raw/activity.sqlite"));
    sqlite3_stmt* insert = raw.prepare(insertSQL);
    sqlite3_stmt* search = raw.prepare(searchSQL);

    std::vector<double> ours;
    std::vector<double> reference;
    int i = 0;
    for (auto _ : state) {
        const ActivityEvent event = sampleEvent(i, 1700000000.0 + i);
        const RawRow row = rawRow(event);
        auto start = Clock::now();
        store.append(event);
        ours.push_back(seconds(start));
        start = Clock::now();
        rawAppend(raw, insert, search, row);
        reference.push_back(seconds(start));
        ++i;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(search);

    const auto total = [](const std::vector<double>& v) { double s = 0; for (double x : v) s += x; return s; };
    const auto p99 = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[size_t(double(v.size() - 1) * 0.99)];
    };
    const double n = double(std::max<size_t>(ours.size(), 1));
    state.counters["store_us"] = total(ours) / n * 1e6;
    state.counters["raw_us"] = total(reference) / n * 1e6;
    state.counters["store_p99_us"] = p99(ours) * 1e6;
    state.counters["raw_p99_us"] = p99(reference) * 1e6;
    state.counters["store_per_s"] = n / total(ours);
    state.counters["ratio"] = total(ours) / total(reference);
}
BENCHMARK(append)->Iterations(2000)->Unit(benchmark::kMicrosecond);

int rawDayRead(RawConnection& raw, double start, double end, bool decodeEvents)
{
    const char* sqls[] = {
        "SELECT payload FROM activity_events WHERE occurred_at >= ? AND occurred_at < ? "
        "ORDER BY occurred_at DESC, rowid DESC LIMIT ?",
        "SELECT payload FROM activity_events WHERE occurred_at >= ? AND occurred_at < ? AND kind = 'moment' "
        "ORDER BY occurred_at DESC, rowid DESC LIMIT ?",
        "SELECT payload FROM activity_events WHERE occurred_at >= ? AND occurred_at < ? AND kind = 'appshot' "
        "ORDER BY occurred_at DESC, rowid DESC LIMIT ?",
    };
    int rows = 0;
    sqlite3_exec(raw.db, "BEGIN DEFERRED", nullptr, nullptr, nullptr);
    for (const char* sql : sqls) {
        sqlite3_stmt* statement = raw.prepare(sql);
        sqlite3_bind_double(statement, 1, start);
        sqlite3_bind_double(statement, 2, end);
        sqlite3_bind_int(statement, 3, 1000);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const QByteArray payload(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                     sqlite3_column_bytes(statement, 0));
            if (decodeEvents)
                benchmark::DoNotOptimize(ActivityEvent::decode(payload));
            else
                benchmark::DoNotOptimize(QJsonDocument::fromJson(payload));
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    return rows;
}

void busyDayHistory(benchmark::State& state)
{
    QTemporaryDir dir;
    const DayCalendar calendar("Europe/Berlin");
    const Instant day = calendar.startOfDay(2024, 3, 5);
    ActivityStore store(QUrl::fromLocalFile(dir.filePath("store/activity.sqlite")),
                        ActivityStore::AccessMode::readWrite);
    RawConnection raw(dir.filePath("raw/activity.sqlite"));
    sqlite3_stmt* insert = raw.prepare(insertSQL);
    sqlite3_stmt* search = raw.prepare(searchSQL);
    for (int i = 0; i < 5000; ++i) {
        const ActivityEvent event = sampleEvent(i, day + 8 * 3600 + i * 7.2);
        store.append(event);
        rawAppend(raw, insert, search, rawRow(event));
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(search);

    double ours = 0, jsonReference = 0, eventReference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(store.dayHistory(day + 43200, calendar, 1000));
        ours += seconds(start);
        start = Clock::now();
        benchmark::DoNotOptimize(rawDayRead(raw, day, calendar.startOfNextDay(day), false));
        jsonReference += seconds(start);
        start = Clock::now();
        benchmark::DoNotOptimize(rawDayRead(raw, day, calendar.startOfNextDay(day), true));
        eventReference += seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["store_ms"] = ours / n * 1e3;
    state.counters["raw_json_ms"] = jsonReference / n * 1e3;
    state.counters["raw_event_ms"] = eventReference / n * 1e3;
    // Against raw selects that parse each payload as a JSON document:
    state.counters["ratio"] = ours / jsonReference;
    // Against raw selects that decode each payload into an event:
    state.counters["ratio_event_decode"] = ours / eventReference;
}
BENCHMARK(busyDayHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
