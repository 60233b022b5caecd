// The automatic text walk of a window against the same libatspi calls made
// bare, on the same elements in the same order, measured in the same
// iteration: "ratio" is ours / reference, "nodes" the elements visited. Run on
// the Qt test window and on one holding a 1,000-row list. The main loop's
// longest stall while walks run one after another on the AT-SPI thread is
// "longest_stall_ms". Runs inside scripts/desktop-session; elsewhere it says
// so and does nothing.

#include "AtspiJobs.h"

#include "Platform/AccessibilityContentReader.h"
#include "Recording/SettledContentCapture.h"
#include "Platform/Linux/AtspiElement.h"
#include "Platform/Linux/AtspiThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <atspi/atspi.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <unordered_set>

namespace {

using zorvik::AccessibilityElementRef;
using zorvik::AccessibilityJob;
using zorvik::AtspiElement;
using zorvik::AtspiThread;
using zorvik::bench::onAtspiThread;
namespace Reader = zorvik::AccessibilityContentReader;

qint64 plainPid = 0;
qint64 listPid = 0;

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The top-level window of process `pid` (inside a job).
AccessibilityElementRef windowOf(AccessibilityJob& job, qint64 pid)
{
    const AccessibilityElementRef app = job.desktop().application(pid);
    if (!app)
        return nullptr;
    const auto child = app->child(0);
    return child.hasValue() ? child.value() : nullptr;
}

bool isTextRole(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_DOCUMENT_TEXT:
        return true;
    default:
        return false;
    }
}

bool isLabelRole(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_LINK:
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_RADIO_BUTTON:
        return true;
    default:
        return isTextRole(role);
    }
}

/// The reference: the walk's libatspi calls, bare (no budgets but the node
/// and depth limits, no text handling).
void bareVisit(AtspiAccessible* element, int depth, int& nodes, std::unordered_set<AtspiAccessible*>& seen)
{
    const Reader::Limits& limits = Reader::Limits::automatic();
    if (nodes >= limits.content.nodes || depth > limits.depth || !seen.insert(element).second)
        return;
    // What is not on screen is skipped and not counted.
    AtspiStateSet* states = atspi_accessible_get_state_set(element);
    const bool shown = states && atspi_state_set_contains(states, ATSPI_STATE_VISIBLE)
        && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    if (states)
        g_object_unref(states);
    if (!shown)
        return;
    ++nodes;
    const AtspiRole role = atspi_accessible_get_role(element, nullptr);
    if (role == ATSPI_ROLE_PASSWORD_TEXT)
        return;
    if (isTextRole(role)) {
        if (AtspiText* text = atspi_accessible_get_text_iface(element)) {
            const gint count = atspi_text_get_character_count(text, nullptr);
            if (count > 0)
                g_free(atspi_text_get_text(text, qMax(0, count - 12192), count, nullptr));
            g_object_unref(text);
        }
    }
    if (isLabelRole(role)) {
        g_free(atspi_accessible_get_name(element, nullptr));
        g_free(atspi_accessible_get_description(element, nullptr));
    }
    const int room = int(limits.content.nodes) - nodes;
    const gint count = atspi_accessible_get_child_count(element, nullptr);
    if (room <= 0 || depth >= limits.depth)
        return;
    for (gint index = 0; index < qMin(count, room) && nodes < limits.content.nodes; ++index) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(element, index, nullptr);
        if (!child)
            continue;
        bareVisit(child, depth + 1, nodes, seen);
        g_object_unref(child);
    }
}

struct Measured {
    double ours = 0;
    double bare = 0;
    qint64 nodes = 0;
};

void automaticWalk(benchmark::State& state, const qint64* pid)
{
    double ours = 0;
    double reference = 0;
    qint64 nodes = 0;
    for (auto _ : state) {
        const auto answer = onAtspiThread<std::optional<Measured>>(30.0, [pid](AccessibilityJob& job) {
            const AccessibilityElementRef window = windowOf(job, *pid);
            if (!window)
                return std::optional<Measured>();
            auto start = std::chrono::steady_clock::now();
            Reader::Capture capture(nullptr, Reader::Limits::automatic(), job.desktop());
            const zorvik::AccessibilityContentResult result = capture.run(window);
            const double measured = seconds(start);
            std::unordered_set<AtspiAccessible*> seen;
            int bareNodes = 0;
            start = std::chrono::steady_clock::now();
            bareVisit(static_cast<AtspiElement*>(window.get())->accessible(), 0, bareNodes, seen);
            return std::optional<Measured>(Measured { measured, seconds(start), result.visitedNodes });
        });
        if (!answer) {
            state.SkipWithError("the walk did not answer within its deadline");
            return;
        }
        if (!*answer) {
            state.SkipWithError("the test window is not on the accessibility bus");
            return;
        }
        const Measured one = **answer;
        state.SetIterationTime(one.ours);
        ours += one.ours;
        reference += one.bare;
        nodes = one.nodes;
    }
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["nodes"] = double(nodes);
}
BENCHMARK_CAPTURE(automaticWalk, testWindow, &plainPid)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(automaticWalk, list1000, &listPid)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

/// Walks of the 1,000-row window queued one after another for two seconds
/// while a 1 ms timer measures the main loop's gaps.
void mainLoopDuringWalks(benchmark::State& state)
{
    qint64 longest = 0;
    for (auto _ : state) {
        QObject receiver;
        bool walking = true;
        std::function<void()> next = [&] {
            if (!walking)
                return;
            AtspiThread::shared().run<qint64>(
                zorvik::SettledContentCapture::walkTimeout(), &receiver,
                [](AccessibilityJob& job) {
                    const AccessibilityElementRef window = windowOf(job, listPid);
                    if (!window)
                        return qint64(0);
                    Reader::Capture capture(nullptr, Reader::Limits::automatic(), job.desktop());
                    return capture.run(window).visitedNodes;
                },
                [&](std::optional<qint64>) { next(); });
        };
        next();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = qMax(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start(1);
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        walking = false;
        ticker.stop();
        // Let the last walk answer before its receiver goes.
        QElapsedTimer drain;
        drain.start();
        while (drain.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(mainLoopDuringWalks)->Iterations(1)->Unit(benchmark::kMillisecond);

bool startWindow(QProcess& window, const QStringList& arguments)
{
    window.start(QStringLiteral(ZORVIK_BIN_DIR "/zorvik-test-window-qt"), arguments);
    if (!window.waitForStarted(10000) || !window.waitForReadyRead(15000))
        return false;
    window.readAll();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("ZORVIK_DESKTOP_SESSION")) {
        std::printf("bench-content_walk: runs inside scripts/desktop-session (scripts/desktop-session %s); skipped\n",
                    argv[0]);
        return 0;
    }
    QProcess plain;
    QProcess list;
    if (!startWindow(plain, { QStringLiteral("--class"), QStringLiteral("ZorvikWalkWindow") })
        || !startWindow(list, { QStringLiteral("--class"), QStringLiteral("ZorvikListWindow"), QStringLiteral("--rows"),
                                QStringLiteral("1000") })) {
        std::fprintf(stderr, "bench-content_walk: the test windows did not start\n");
        return 1;
    }
    plainPid = plain.processId();
    listPid = list.processId();
    AtspiThread::shared();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (QProcess* window : { &plain, &list }) {
        window->write("quit\n");
        window->waitForFinished(3000);
    }
    return 0;
}
