// The UI kit's painting: one mascot frame (28 and 200 px, mid-loop) and one full
// repaint of a 432 × 728 gallery of cards, each against QPainter::fillRect of the
// same area on the same kind of image (the reference), measured in the same run.
// The "ratio" counter is the kit's time over the reference's. A last benchmark
// runs the mascot's loop for two seconds in a shown window and reports the
// process's CPU time over the wall time as "cpu_percent" (one core = 100).
#include "CardView.h"
#include "ElidedLabel.h"
#include "HomeWidgetHeading.h"
#include "HomeWidgetSurface.h"
#include "MainTabControl.h"
#include "Motion.h"
#include "PaperSpiritView.h"
#include "SharedViews.h"
#include "Theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace zorvik;

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double fillReference(QImage& image)
{
    const auto start = std::chrono::steady_clock::now();
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Theme::Surface::background());
    }
    benchmark::DoNotOptimize(image.constBits());
    return seconds(start);
}

double renderSeconds(QWidget& widget, QImage& image)
{
    const auto start = std::chrono::steady_clock::now();
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
    return seconds(start);
}

std::unique_ptr<QWidget> cardGallery()
{
    auto page = std::make_unique<QWidget>();
    Theme::applyDarkAppearance(*page);
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* tabs = new MainTabControl;
    tabs->setFixedSize(80, 28);
    tabs->setImage(0, QStringLiteral("bubble.left.and.bubble.right"));
    tabs->setImage(1, QStringLiteral("clock"));
    layout->addWidget(tabs);
    const QColor tints[] = { Theme::mint(), Theme::blue(), Theme::amber() };
    for (int i = 0; i < 6; ++i) {
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(6);
        inner->addWidget(new HomeWidgetHeading(QStringLiteral("Small things worth keeping"), QStringLiteral("bookmark"),
                                               tints[i % 3], QStringLiteral("%1 moments").arg(i + 2)));
        inner->addWidget(label(QStringLiteral("Read the draft again and wrote down three next steps."), 12, QFont::Normal, Theme::secondary()));
        inner->addWidget(label(QStringLiteral("Notes · Review and next steps"), 12, QFont::Normal, Theme::muted()));
        layout->addWidget(new HomeWidgetSurface(tints[i % 3], content));
    }
    layout->addWidget(new CardView(label(QStringLiteral("A plain card"), 12, QFont::Medium, Theme::text()), 12));
    layout->addStretch(1);
    page->resize(432, 728);
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->show();
    QApplication::processEvents();
    return page;
}

void cardGalleryRepaint(benchmark::State& state)
{
    auto page = cardGallery();
    QImage image(432, 728, QImage::Format_ARGB32_Premultiplied);
    QImage reference(432, 728, QImage::Format_ARGB32_Premultiplied);
    double ours = 0, fill = 0;
    for (auto _ : state) {
        ours += renderSeconds(*page, image);
        fill += fillReference(reference);
    }
    state.counters["ratio"] = fill > 0 ? ours / fill : 0;
}
BENCHMARK(cardGalleryRepaint)->Unit(benchmark::kMicrosecond);

void mascotFrame(benchmark::State& state)
{
    const int side = int(state.range(0));
    QWidget window;
    auto* view = new PaperSpiritView(true, &window);
    view->setGeometry(0, 0, side, side);
    window.resize(side, side);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QElapsedTimer settling;
    settling.start();
    while (!view->isLooping() && settling.elapsed() < 1000) // the frame is drawn mid-loop
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QImage reference(side, side, QImage::Format_ARGB32_Premultiplied);
    double ours = 0, fill = 0;
    for (auto _ : state) {
        ours += renderSeconds(*view, image);
        fill += fillReference(reference);
    }
    state.counters["ratio"] = fill > 0 ? ours / fill : 0;
    state.counters["looping"] = view->isLooping() ? 1 : 0;
}
BENCHMARK(mascotFrame)->Arg(28)->Arg(200)->Unit(benchmark::kMicrosecond);

// Counts the paint events of the widget it watches.
struct FrameCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The loop as the user has it: a shown window (the offscreen platform paints it
// into its backing store) with the mascot at `side` pixels, the event loop running.
void mascotLoopCpu(benchmark::State& state)
{
    const int side = int(state.range(0));
    QWidget window;
    Theme::applyDarkAppearance(window);
    auto* view = new PaperSpiritView(true, &window);
    view->setGeometry(8, 8, side, side);
    window.resize(side + 16, side + 16);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    FrameCounter frames;
    view->installEventFilter(&frames);
    for (auto _ : state) {
        frames.count = 0;
        const double cpuStart = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double elapsed = double(wall.elapsed()) / 1000.0;
        const double cpu = processCpuSeconds() - cpuStart;
        state.SetIterationTime(elapsed);
        state.counters["cpu_percent"] = 100.0 * cpu / elapsed;
        state.counters["frames_per_second"] = frames.count / elapsed;
    }
    state.counters["looping"] = view->isLooping() ? 1 : 0;
}
BENCHMARK(mascotLoopCpu)->Arg(28)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zorvik::Motion::setReduceMotionOverride(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
