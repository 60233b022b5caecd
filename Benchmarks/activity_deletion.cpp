// Deleting one event (delete, VACUUM, truncating checkpoint) against the size
// of the history, as a ratio to a bare "VACUUM" of the same file in the same
// run. The history is written with raw SQLite inserts in one transaction into
// a file with the store's schema, so the search rows and the trigger are real.
#include "ActivityStore.h"
#include "SearchText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

using namespace zorvik;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

QString eventID(int i) { return QStringLiteral("EVENT-%1").arg(i, 8, 10, QLatin1Char('0')); }

void bindText(sqlite3_stmt* statement, int index, const QByteArray& text)
{
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

/// Writes `count` window events with their search rows in one transaction.
void fill(const QString& path, int count)
{
    { ActivityStore schema(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite); }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; BEGIN IMMEDIATE", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO activity_events (id, occurred_at, kind, app_id, payload) VALUES (?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    sqlite3_stmt* search = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO activity_search (event_id, occurred_at, kind, app_id, metadata, captured) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &search, nullptr);
    for (int i = 0; i < count; ++i) {
        const ActivityEvent event { .id = eventID(i),
                                    .occurredAt = 1600000000.0 + i * 7.0,
                                    .kind = ActivityKind::windowChanged,
                                    .context = { .applicationID = "org.gnome.TextEditor",
                                                 .applicationName = "Text Editor",
                                                 .windowTitle = QStringLiteral("Quarterly report %1 — draft.md")
                                                                    .arg(i % 97) },
                                    .count = 1 };
        const SearchText text(event);
        const QByteArray id = event.id.toUtf8();
        const QByteArray payload = event.encoded();
        sqlite3_reset(insert);
        bindText(insert, 1, id);
        sqlite3_bind_double(insert, 2, event.occurredAt);
        bindText(insert, 3, "window_changed");
        bindText(insert, 4, "org.gnome.TextEditor");
        sqlite3_bind_blob(insert, 5, payload.constData(), int(payload.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(search);
        bindText(search, 1, id);
        sqlite3_bind_double(search, 2, event.occurredAt);
        bindText(search, 3, "window_changed");
        bindText(search, 4, "org.gnome.TextEditor");
        bindText(search, 5, text.metadata().toUtf8());
        bindText(search, 6, text.captured().toUtf8());
        sqlite3_step(search);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(search);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(db);
}

void deletion(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("activity.sqlite");
    fill(path, count);
    ActivityStore store(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_exec(raw, "PRAGMA synchronous = FULL; PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);

    double ours = 0;
    double reference = 0;
    int next = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        store.deleteEvent(eventID(next * 7919 % count));
        ours += seconds(start);
        ++next;

        start = Clock::now();
        sqlite3_exec(raw, "VACUUM", nullptr, nullptr, nullptr);
        reference += seconds(start);
        // Untimed: both measurements start from an empty WAL.
        sqlite3_wal_checkpoint_v2(raw, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close_v2(raw);

    const double n = double(state.iterations());
    state.counters["file_mb"] = double(QFileInfo(path).size()) / 1048576.0;
    state.counters["delete_ms"] = ours / n * 1e3;
    state.counters["vacuum_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(deletion)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(deletion)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(deletion)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
