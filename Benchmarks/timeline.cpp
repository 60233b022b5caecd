// The day timeline. (1) A day of 5,000 events shown as raw rows: the row model,
// measuring the rows and the first paint of the 396 × 360 card, against the
// store's read of that day alone (the newest 1,000, the most one read gives),
// in the same run ("ratio", goal ≤ 1.5).
// (2) Scrolling a 200-row day 24 px per frame: each frame moves the rows
// (reusing cells) and paints the card; "max_frame_ms" is the slowest frame
// (goal ≤ 8 ms; "p99_frame_ms" and "mean_frame_ms" beside it, and the same in
// the thread's CPU time, which a busy machine does not inflate), "ratio" the
// mean frame over a copy of the same frame's pixels.
#include "ActivityStore.h"
#include "DayCalendar.h"
#include "Motion.h"
#include "Timeline/TimelineCellStyle.h"
#include "Timeline/TimelineTableView.h"
#include "Timeline/TimelineViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using namespace zorvik;
using SteadyClock = std::chrono::steady_clock;

double seconds(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

/// CPU time of the calling thread: a frame's own work, without the time the
/// thread waited for a core on a busy machine.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

const DayCalendar& calendar()
{
    static DayCalendar instance(QStringLiteral("Europe/Berlin"));
    return instance;
}

Instant dayStart()
{
    return calendar().startOfDay(2026, 5, 12);
}

ActivityEvent dayEvent(int i)
{
    static const ActivityKind kinds[] = {ActivityKind::windowChanged, ActivityKind::appActivated,
                                         ActivityKind::click, ActivityKind::inputBurst, ActivityKind::contentChanged};
    ActivityEvent event{.id = QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')),
                        .occurredAt = dayStart() + 60 + i * 16.0,
                        .kind = kinds[i % 5],
                        .context = {.applicationID = i % 3 ? "org.gnome.TextEditor" : "firefox",
                                    .applicationName = i % 3 ? "Text Editor" : "Firefox",
                                    .windowTitle = QStringLiteral("Quarterly report %1 — draft.md").arg(i % 97),
                                    .source = {}},
                        .count = i % 40};
    if (event.kind == ActivityKind::contentChanged)
        event.content = ContentSnapshot(QStringLiteral("Revenue grew in the third quarter; the draft lists the "
                                                       "figures by region and the open questions for the review %1.")
                                            .arg(i),
                                        12, false, ContentLimits::automatic);
    return event;
}

struct Day {
    QTemporaryDir folder;
    std::unique_ptr<ActivityStore> store;

    Day()
    {
        store = std::make_unique<ActivityStore>(QUrl::fromLocalFile(folder.filePath("activity.sqlite")),
                                                ActivityStore::AccessMode::readWrite);
        for (int i = 0; i < 5000; ++i)
            store->append(dayEvent(i));
    }
};

Day& day()
{
    static Day instance;
    return instance;
}

std::unique_ptr<TimelineViewController> shownTimeline()
{
    auto controller = std::make_unique<TimelineViewController>(nullptr, calendar());
    controller->resize(396, 360);
    controller->show();
    QApplication::processEvents();
    return controller;
}

void rawDayFirstPaint(benchmark::State& state)
{
    Day& fixture = day();
    auto controller = shownTimeline();
    QImage image(controller->size(), QImage::Format_ARGB32_Premultiplied);
    double read = 0;
    double timeline = 0;
    double update = 0;
    double paint = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        // The store hands out at most maximumLimit events per read.
        const QList<ActivityEvent> events
            = fixture.store->events(dayStart() + 3600, calendar(), ActivityStore::maximumLimit);
        read += seconds(start);

        TimelineCellStyle::forgetMeasurements(); // every day is measured afresh
        start = SteadyClock::now();
        controller->updateEvents(events, {}, true);
        update += seconds(start);
        const auto paintStart = SteadyClock::now();
        image.fill(Qt::transparent);
        controller->render(&image);
        paint += seconds(paintStart);
        timeline += seconds(start);
        benchmark::DoNotOptimize(image.constBits());
        if (events.size() != ActivityStore::maximumLimit || controller->rows().size() != 200)
            state.SkipWithError("unexpected day");
    }
    state.counters["read_ms"] = 1000 * read / double(state.iterations());
    state.counters["timeline_ms"] = 1000 * timeline / double(state.iterations());
    state.counters["update_ms"] = 1000 * update / double(state.iterations());
    state.counters["paint_ms"] = 1000 * paint / double(state.iterations());
    state.counters["ratio"] = timeline / read;
}
BENCHMARK(rawDayFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void scrollTwoHundredRows(benchmark::State& state)
{
    Day& fixture = day();
    auto controller = shownTimeline();
    controller->updateEvents(fixture.store->events(dayStart() + 3600, calendar(), 200), {}, true);
    TimelineTableView* table = controller->tableView();
    QImage image(controller->size(), QImage::Format_ARGB32_Premultiplied);
    QImage copy(controller->size(), QImage::Format_ARGB32_Premultiplied);
    double slowest = 0;
    std::vector<double> times;
    std::vector<double> cpuTimes;
    double slowestCPU = 0;
    double frames = 0;
    double total = 0;
    double reference = 0;
    for (auto _ : state) {
        for (int y = 0; y <= table->maximumScrollOffset(); y += 24) {
            auto start = SteadyClock::now();
            const double cpuStart = threadSeconds();
            table->setScrollOffset(y);
            image.fill(Qt::transparent);
            controller->render(&image);
            const double frame = seconds(start);
            const double cpu = threadSeconds() - cpuStart;
            slowestCPU = std::max(slowestCPU, cpu);
            cpuTimes.push_back(cpu);
            slowest = std::max(slowest, frame);
            times.push_back(frame);
            total += frame;
            frames += 1;

            start = SteadyClock::now();
            {
                QPainter painter(&copy);
                painter.drawImage(0, 0, image);
            }
            reference += seconds(start);
            benchmark::DoNotOptimize(copy.constBits());
        }
        table->setScrollOffset(0);
    }
    state.counters["frames"] = frames;
    state.counters["max_frame_ms"] = 1000 * slowest;
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    if (!times.empty()) {
        state.counters["p99_frame_ms"] = 1000 * times[std::min(times.size() - 1, times.size() * 99 / 100)];
        state.counters["max_frame_cpu_ms"] = 1000 * slowestCPU;
        state.counters["p99_frame_cpu_ms"] = 1000 * cpuTimes[std::min(cpuTimes.size() - 1, cpuTimes.size() * 99 / 100)];
    }
    state.counters["mean_frame_ms"] = 1000 * total / frames;
    state.counters["ratio"] = total / reference;
}
BENCHMARK(scrollTwoHundredRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zorvik::Motion::setReduceMotionOverride(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
