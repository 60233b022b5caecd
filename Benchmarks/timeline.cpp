// The day timeline. (1) A day of 5,000 events shown as raw rows: the row model,
// measuring the rows and the first paint of the 396 × 360 card, against the
// store's read of that day alone, in the same run ("ratio", goal ≤ 1.5).
// (2) Scrolling a 200-row day 24 px per frame: each frame moves the rows
// (reusing cells) and paints the card; "max_frame_ms" is the slowest frame
// (goal ≤ 8 ms), "ratio" the mean frame over a copy of the same frame's pixels.
#include "ActivityStore.h"
#include "DayCalendar.h"
#include "Motion.h"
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

namespace {

using namespace zorvik;
using SteadyClock = std::chrono::steady_clock;

double seconds(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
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
    for (auto _ : state) {
        auto start = SteadyClock::now();
        const QList<ActivityEvent> events = fixture.store->events(dayStart() + 3600, calendar(), 5000);
        read += seconds(start);

        start = SteadyClock::now();
        controller->updateEvents(events, {}, true);
        image.fill(Qt::transparent);
        controller->render(&image);
        timeline += seconds(start);
        benchmark::DoNotOptimize(image.constBits());
        if (events.size() != 5000 || controller->rows().size() != 200)
            state.SkipWithError("unexpected day");
    }
    state.counters["read_ms"] = 1000 * read / double(state.iterations());
    state.counters["timeline_ms"] = 1000 * timeline / double(state.iterations());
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
    double frames = 0;
    double total = 0;
    double reference = 0;
    for (auto _ : state) {
        for (int y = 0; y <= table->maximumScrollOffset(); y += 24) {
            auto start = SteadyClock::now();
            table->setScrollOffset(y);
            image.fill(Qt::transparent);
            controller->render(&image);
            const double frame = seconds(start);
            slowest = std::max(slowest, frame);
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
