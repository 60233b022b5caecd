// The recording controller's writes against raw SQLite on a file with the same
// pragmas and schema, measured in the same run. "ratio" is the controller's
// time over the reference's:
// - one accepted event, from the recorder's callback until its row is
//   committed, against one raw insert of the same rows (event and search row in
//   one transaction);
// - the shutdown drain of 1,000 queued events, from the first callback until
//   shutdown() returns, against 1,000 raw inserts committed one by one.
#include "Recording/ActivityRecording.h"
#include "Recording/ActivityService.h"

#include "ActivityStore.h"
#include "DiagnosticLog.h"
#include "SearchText.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

using namespace zorvik;

namespace {

using SteadyClock = std::chrono::steady_clock;

double seconds(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

/// Always trusted; starting and stopping only flip the state and report capturing.
class BenchRecorder final : public ActivityRecording {
public:
    explicit BenchRecorder(const CapturePolicy& policy) : m_policy(policy) {}
    void setOnEvent(EventCallback callback) override { onEvent = std::move(callback); }
    void setOnCaptureChange(CaptureChangeCallback callback) override { m_onCaptureChange = std::move(callback); }
    void setOnStatusChange(StatusCallback) override {}
    void setOnContentStatus(ContentStatusCallback) override {}
    void setReadsElectronApps(bool) override {}
    CapturePolicy policy() const override { return m_policy; }
    void setPolicy(const CapturePolicy& policy) override { m_policy = policy; }
    bool isAccessibilityTrusted() const override { return true; }
    void start() override
    {
        if (m_running)
            return;
        m_running = true;
        if (m_onCaptureChange)
            m_onCaptureChange(true, std::nullopt);
    }
    void stop(CaptureGapReason reason) override
    {
        if (!m_running)
            return;
        m_running = false;
        if (m_onCaptureChange)
            m_onCaptureChange(false, reason);
    }
    bool isRunning() const override { return m_running; }
    std::optional<ActivityContext> contextForMoment() override { return std::nullopt; }

    EventCallback onEvent;

private:
    CaptureChangeCallback m_onCaptureChange;
    CapturePolicy m_policy;
    bool m_running = false;
};

ActivityEvent sampleEvent(int i, Instant at)
{
    return ActivityEvent { .id = QStringLiteral("EVENT-%1").arg(i, 8, 10, QLatin1Char('0')),
                           .occurredAt = at,
                           .kind = ActivityKind::windowChanged,
                           .context = { .applicationID = "org.gnome.TextEditor",
                                        .applicationName = "Text Editor",
                                        .windowTitle = QStringLiteral("Quarterly report %1 — draft.md").arg(i % 17),
                                        .source = ActivitySource::fromReported("/home/me/Documents/report.md") },
                           .count = 1 };
}

/// A recording controller over its own database, recording, with the history open.
struct Controller {
    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath("defaults.conf") };
    DiagnosticLog log { dir.filePath("log"), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, zorvik::Clock::system() };
    BenchRecorder* recorder = nullptr;
    std::unique_ptr<ActivityService> service;

    Controller()
    {
        defaults.setBool("recordingEnabled", true);
        ActivityService::Dependencies dependencies;
        dependencies.makeRecorder = [this](const CapturePolicy& policy) {
            auto made = std::make_unique<BenchRecorder>(policy);
            recorder = made.get();
            return made;
        };
        service = std::make_unique<ActivityService>(false, defaults,
                                                    QUrl::fromLocalFile(dir.filePath("activity.sqlite")), log, true,
                                                    dependencies);
        while (!service->store())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        service->drainWrites();
        QCoreApplication::processEvents();
    }
};

/// A raw connection with the store's pragmas on a file that has the store's schema.
struct RawConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* search = nullptr;
    explicit RawConnection(const QString& path)
    {
        { ActivityStore schema(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite); }
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA secure_delete = ON;",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT OR IGNORE INTO activity_events (id, occurred_at, kind, app_id, payload) "
                           "VALUES (?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO activity_search (event_id, occurred_at, kind, app_id, metadata, "
                           "captured) VALUES (?, ?, ?, ?, ?, ?)",
                           -1, &search, nullptr);
    }
    ~RawConnection()
    {
        sqlite3_finalize(insert);
        sqlite3_finalize(search);
        sqlite3_close_v2(db);
    }
};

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

void bindText(sqlite3_stmt* statement, int index, const QByteArray& text)
{
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void rawAppend(RawConnection& raw, const RawRow& row)
{
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_reset(raw.insert);
    bindText(raw.insert, 1, row.id);
    sqlite3_bind_double(raw.insert, 2, row.at);
    bindText(raw.insert, 3, row.kind);
    bindText(raw.insert, 4, row.app);
    sqlite3_bind_blob(raw.insert, 5, row.payload.constData(), int(row.payload.size()), SQLITE_TRANSIENT);
    sqlite3_step(raw.insert);
    sqlite3_reset(raw.search);
    bindText(raw.search, 1, row.id);
    sqlite3_bind_double(raw.search, 2, row.at);
    bindText(raw.search, 3, row.kind);
    bindText(raw.search, 4, row.app);
    bindText(raw.search, 5, row.metadata);
    bindText(raw.search, 6, row.captured);
    sqlite3_step(raw.search);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
}

void acceptedEvent(benchmark::State& state)
{
    Controller controller;
    QTemporaryDir rawDir;
    RawConnection raw(rawDir.filePath("activity.sqlite"));
    const Instant base = zorvik::Clock::system()->now();
    double ours = 0;
    double reference = 0;
    int i = 0;
    for (auto _ : state) {
        const ActivityEvent event = sampleEvent(i, base + i * 0.001);
        const RawRow row = rawRow(sampleEvent(i, base + i * 0.001));
        auto start = SteadyClock::now();
        controller.recorder->onEvent(event);
        controller.service->drainWrites();
        ours += seconds(start);
        start = SteadyClock::now();
        rawAppend(raw, row);
        reference += seconds(start);
        // The change notices of the write, outside both timings.
        QCoreApplication::processEvents();
        ++i;
    }
    state.counters["controller_us"] = ours / std::max(i, 1) * 1e6;
    state.counters["raw_us"] = reference / std::max(i, 1) * 1e6;
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(acceptedEvent)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void shutdownDrain(benchmark::State& state)
{
    constexpr int count = 1000;
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = std::make_unique<Controller>();
        QTemporaryDir rawDir;
        auto raw = std::make_unique<RawConnection>(rawDir.filePath("activity.sqlite"));
        const Instant base = zorvik::Clock::system()->now();
        std::vector<ActivityEvent> events;
        std::vector<RawRow> rows;
        for (int i = 0; i < count; ++i) {
            events.push_back(sampleEvent(i, base + i * 0.001));
            rows.push_back(rawRow(events.back()));
        }
        state.ResumeTiming();

        auto start = SteadyClock::now();
        for (const ActivityEvent& event : events)
            controller->recorder->onEvent(event);
        controller->service->shutdown();
        ours += seconds(start);
        start = SteadyClock::now();
        for (const RawRow& row : rows)
            rawAppend(*raw, row);
        reference += seconds(start);

        state.PauseTiming();
        QCoreApplication::processEvents();
        controller.reset();
        raw.reset();
        state.ResumeTiming();
    }
    state.counters["controller_ms"] = ours / double(state.iterations()) * 1e3;
    state.counters["raw_ms"] = reference / double(state.iterations()) * 1e3;
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(shutdownDrain)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
