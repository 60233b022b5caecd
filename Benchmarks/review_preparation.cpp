// Preparing the review input of a busy day (5,000 events, a third of them with
// window text) against the plain read of the same day: every page read and
// every record built and encoded, with no choice and no second read. "ratio"
// is preparation time over the plain read; the goal is at most 2.
#include "AIHistoryRecord.h"
#include "ActivityStore.h"
#include "ContentSnapshot.h"
#include "DayCalendar.h"
#include "Json.h"
#include "ReviewPreparation.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <vector>

using namespace zorvik;

namespace {

using Stopwatch = std::chrono::steady_clock;
double seconds(Stopwatch::time_point start) { return std::chrono::duration<double>(Stopwatch::now() - start).count(); }

constexpr Instant kDay = 1772323200; // 2026-03-01T00:00:00Z
constexpr int kEvents = 5000;

ActivityEvent dayEvent(int i)
{
    ActivityEvent event;
    event.id = QStringLiteral("6F9619FF-8B86-D011-B42D-%1").arg(i, 12, 10, QLatin1Char('0'));
    event.occurredAt = kDay + 8 * 3600 + i * 7.3;
    event.count = 1;
    event.context.applicationID = i % 2 ? QStringLiteral("org.gnome.TextEditor") : QStringLiteral("org.mozilla.firefox");
    event.context.applicationName = i % 2 ? QStringLiteral("Text Editor") : QStringLiteral("Firefox");
    event.context.windowTitle = QStringLiteral("Quarterly report draft %1 — budget review and invoices").arg(i % 97);
    if (i % 40 == 0) {
        event.kind = ActivityKind::moment;
        event.note = QStringLiteral("Remember to send the figures to the team before Friday's call.");
    } else if (i % 3 == 0) {
        event.kind = ActivityKind::contentChanged;
        const QString text = QStringLiteral("Revenue grew in the third quarter while costs stayed flat; the "
                                            "budget review moves to Thursday. Contact jane.doe@example.com for "
                                            "the invoice export. ")
                                 .repeated(8);
        event.content = ContentSnapshot(text, 40, false, ContentLimits { 1000000, 300 });
    } else {
        event.kind = ActivityKind::windowChanged;
    }
    return event;
}

/// A store holding the day, written in one transaction (its search rows are added when it opens).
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

/// The plain read: the same pages, every record built and encoded once.
qint64 readAndEncodeDay(ActivityStore& store, const DayCalendar& calendar)
{
    qint64 bytes = 0;
    std::optional<QString> cursor;
    do {
        const ActivityPage page = store.activityPage(calendar.startOfDay(kDay), calendar.startOfNextDay(kDay), cursor,
                                                     ReviewPreparation::pageSize, std::nullopt, std::nullopt, true);
        for (const ActivityEvent& event : page.events())
            bytes += Json::compact(AIHistoryRecord(event, true, std::nullopt, ReviewPreparation::contentLimit,
                                                   std::nullopt).toJson()).size();
        cursor = page.nextCursor();
    } while (cursor);
    return bytes;
}

void prepareBusyDay(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::unique_ptr<ActivityStore> store = dayStore(QDir(dir.path()).filePath("activity.sqlite"));
    const DayCalendar calendar(QStringLiteral("UTC"));
    double prepared = 0;
    double plain = 0;
    qsizetype records = 0;
    for (auto _ : state) {
        auto start = Stopwatch::now();
        const PreparedReview review = ReviewPreparation::prepare(*store, kDay, calendar, true,
                                                                 ReviewPreparation::standardBudget,
                                                                 RedactionOptions(true));
        prepared += seconds(start);
        records = review.input.records.size();
        if (review.input.totalEventCount != kEvents)
            state.SkipWithError("the day does not hold 5,000 events");

        start = Stopwatch::now();
        benchmark::DoNotOptimize(readAndEncodeDay(*store, calendar));
        plain += seconds(start);
    }
    const double n = double(std::max<qint64>(state.iterations(), 1));
    state.counters["records"] = double(records);
    state.counters["prepare_ms"] = prepared / n * 1e3;
    state.counters["plain_read_ms"] = plain / n * 1e3;
    state.counters["ratio"] = prepared / plain;
}
BENCHMARK(prepareBusyDay)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
