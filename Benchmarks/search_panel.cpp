// The history search panel over a generated history of 1,000,000 events.
// typeToFirstRow: from the query reaching the panel to its first result row
// painted (the state's 250 ms debounce, the page read on the repository's
// queue, the rows measured, placed and the window painted), against the
// repository's own blocking read of the same first page of 50, measured in
// the same run and alternating with it. "ratio" is the panel's time without
// the debounce over the read's; "panel_ms" includes the debounce.
// pageOfFifty: the panel showing a page of 50 results that has arrived —
// every row measured, the rows on screen made, placed and the window painted
// — against a 16 ms frame ("frame_ratio"). fiftyCells: 50 result rows each
// made, configured and painted on its own, as a list showing all of them at
// once would, against the same frame.
#include "GeneratedHistory.h"

#include "Motion.h"
#include "Timeline/HistorySearchBarView.h"
#include "Timeline/HistorySearchResultCell.h"
#include "Timeline/HistorySearchViewController.h"

#include "HistoryRepository.h"
#include "HistorySearchState.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

constexpr qint64 pageSize = 50;
constexpr double debounce = 0.25;

std::shared_ptr<HistoryRepository> repository()
{
    static std::shared_ptr<HistoryRepository> instance = [] {
        auto result = std::make_shared<HistoryRepository>(QUrl::fromLocalFile(history().path));
        result->prepare(std::nullopt);
        return result;
    }();
    return instance;
}

const char* const queries[] = { "report", "budget review" };

void typeToFirstRow(benchmark::State& state)
{
    const QString query = QString::fromUtf8(queries[state.range(0)]);
    const std::shared_ptr<HistoryRepository> repo = repository();
    HistorySearchState search(repo, pageSize, debounce);
    QWidget window;
    window.resize(432, 728);
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new HistorySearchViewController(search);
    layout->addWidget(panel, 1);
    layout->addWidget(panel->bar());
    window.show();
    QApplication::processEvents();

    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto started = Stopwatch::now();
        const ActivityPage page = repo->searchHistory(query, std::nullopt, pageSize);
        reference += seconds(started);
        benchmark::DoNotOptimize(page.events().size());

        panel->setQuery(QString());
        QApplication::processEvents();
        started = Stopwatch::now();
        panel->bar()->field()->setText(query);
        Q_EMIT panel->bar()->field()->textEdited(query);
        while (panel->visibleCells().isEmpty())
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        window.repaint();
        ours += seconds(started);
        if (panel->events().size() != page.events().size()) {
            state.SkipWithError("the panel and the repository found different pages");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["panel_ms"] = ours / n * 1e3;
    state.counters["searchHistory_ms"] = reference / n * 1e3;
    state.counters["ratio"] = (ours / n - debounce) / (reference / n);
}
BENCHMARK(typeToFirstRow)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(8);

/// Answers every search with one prepared page, on the next turn of the event loop.
class PreparedPage final : public HistorySearching {
public:
    explicit PreparedPage(ActivityPage page) : m_page(std::move(page)) {}
    void searchHistory(const QString&, const std::optional<QString>&, qint64, const CancellationToken&,
                       QObject* owner, AsyncCompletion<ActivityPage> completion) override
    {
        QMetaObject::invokeMethod(owner, [page = m_page, completion] { completion(AsyncResult<ActivityPage>::success(page)); },
                                  Qt::QueuedConnection);
    }

private:
    ActivityPage m_page;
};

void pageOfFifty(benchmark::State& state)
{
    const QString query = QStringLiteral("report");
    auto prepared = std::make_shared<PreparedPage>(repository()->searchHistory(query, std::nullopt, pageSize));
    HistorySearchState search(prepared, pageSize, 0);
    QWidget window;
    window.resize(432, 728);
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new HistorySearchViewController(search);
    layout->addWidget(panel, 1);
    layout->addWidget(panel->bar());
    window.show();
    QApplication::processEvents();

    double total = 0;
    for (auto _ : state) {
        panel->setQuery(QString());
        QApplication::processEvents();
        // The page comes back on the next turn of the event loop.
        const auto started = Stopwatch::now();
        panel->setQuery(query);
        while (panel->visibleCells().isEmpty())
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        window.repaint();
        total += seconds(started);
        if (panel->events().size() != pageSize) {
            state.SkipWithError("the panel does not show the page");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["rows_ms"] = total / n * 1e3;
    state.counters["frame_ratio"] = total / n / 0.016;
}
BENCHMARK(pageOfFifty)->Unit(benchmark::kMillisecond);

void fiftyCells(benchmark::State& state)
{
    const ActivityPage page = repository()->searchHistory(QStringLiteral("report"), std::nullopt, pageSize);
    QImage canvas(396, 160, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (auto _ : state) {
        const auto started = Stopwatch::now();
        std::vector<std::unique_ptr<HistorySearchResultCell>> cells;
        for (const ActivityEvent& event : page.events()) {
            auto cell = std::make_unique<HistorySearchResultCell>();
            cell->resize(396, cell->measure(event, QStringLiteral("report"), 396));
            cell->configure(event, QStringLiteral("report"));
            canvas.fill(Qt::transparent);
            cell->render(&canvas);
            cells.push_back(std::move(cell));
        }
        total += seconds(started);
        benchmark::DoNotOptimize(cells.size());
    }
    const double n = double(state.iterations());
    state.counters["rows"] = double(page.events().size());
    state.counters["rows_ms"] = total / n * 1e3;
    state.counters["frame_ratio"] = total / n / 0.016;
}
BENCHMARK(fiftyCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Motion::setReduceMotionOverride(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
