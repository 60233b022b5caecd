// Preparing the recap day of a very busy day (30,000 events, a third of them
// with window text) against the store's own read of the same events (its
// pages of 1,000, as the store's one-query day read stops at 1,000). The preparation reads the day in
// pages, builds the periods and hourly counts, samples and encodes up to 80
// records per finished period and reads the revision three times. "ratio" is
// preparation time over the day read; the goal is at most 1.5.
#include "Recaps/TimelineSummaryLoader.h"

#include "ActivityStore.h"
#include "ContentSnapshot.h"
#include "DayCalendar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>

using namespace zorvik;

namespace {

using Stopwatch = std::chrono::steady_clock;
double seconds(Stopwatch::time_point start) { return std::chrono::duration<double>(Stopwatch::now() - start).count(); }

constexpr Instant kDay = 1772323200; // 2026-03-01T00:00:00Z
constexpr int kEvents = 30000;

ActivityEvent dayEvent(int i)
{
    ActivityEvent event;
    event.id = QStringLiteral("6F9619FF-8B86-D011-B42D-%1").arg(i, 12, 10, QLatin1Char('0'));
    event.occurredAt = kDay + 6 * 3600 + i * 1.9;
    event.count = 1;
    event.context.applicationID = i % 2 ? QStringLiteral("org.gnome.TextEditor") : QStringLiteral("org.mozilla.firefox");
    event.context.applicationName = i % 2 ? QStringLiteral("Text Editor") : QStringLiteral("Firefox");
    event.context.windowTitle = QStringLiteral("Quarterly report draft %1 — budget review and invoices").arg(i % 97);
    if (i % 3 == 0) {
        event.kind = ActivityKind::contentChanged;
        const QString text = QStringLiteral("Revenue grew in the third quarter while costs stayed flat; the "
                                            "budget review moves to Thursday. ")
                                 .repeated(8);
        event.content = ContentSnapshot(text, 40, false, ContentLimits { 1000000, 300 });
    } else {
        event.kind = ActivityKind::windowChanged;
    }
    return event;
}

std::unique_ptr<ActivityStore> dayStore(const QString& path)
{
    { ActivityStore create(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite); }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kEvents; ++i) {
        const ActivityEvent e = dayEvent(i);
        const QByteArray sql = QStringLiteral("INSERT INTO activity_events VALUES ('%1', %2, '%3', '%4', x'%5')")
                                   .arg(e.id)
                                   .arg(e.occurredAt, 0, 'f', 3)
                                   .arg(e.kind.rawValue(), e.context.applicationID,
                                        QString::fromLatin1(e.encoded().toHex()))
                                   .toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return std::make_unique<ActivityStore>(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
}

void prepareRecapDay(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::unique_ptr<ActivityStore> store = dayStore(QDir(dir.path()).filePath("activity.sqlite"));
    const DayCalendar calendar(QStringLiteral("UTC"));
    AIConfiguration configuration;
    configuration.includeAppContent = true;
    const Instant now = kDay + 23 * 3600;
    double prepared = 0;
    double plain = 0;
    qsizetype periods = 0;
    for (auto _ : state) {
        auto start = Stopwatch::now();
        const PreparedTimelineDay day = TimelineSummaryLoader::prepare(*store, kDay, 30, configuration, now, calendar);
        prepared += seconds(start);
        periods = day.summaries.size();

        start = Stopwatch::now();
        qsizetype read = 0;
        std::optional<QString> cursor;
        do {
            const ActivityPage page = store->activityPage(calendar.startOfDay(kDay), calendar.startOfNextDay(kDay),
                                                          cursor, TimelineSummaryLoader::pageSize);
            read += page.events().size();
            cursor = page.nextCursor();
        } while (cursor);
        plain += seconds(start);
        if (read != kEvents)
            state.SkipWithError("the day does not hold 30,000 events");
    }
    const double n = double(std::max<qint64>(state.iterations(), 1));
    state.counters["periods"] = double(periods);
    state.counters["prepare_ms"] = prepared / n * 1e3;
    state.counters["day_read_ms"] = plain / n * 1e3;
    state.counters["ratio"] = prepared / plain;
}
BENCHMARK(prepareRecapDay)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
