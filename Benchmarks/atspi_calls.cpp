// Accessibility calls as the readers make them, each against a bare D-Bus
// round trip (a Peer.Ping to the same application over the same bus) measured
// in the same iteration: "ratio" is ours / reference. The context snapshot is
// compared with six bare libatspi calls of the kinds it reads. The watcher's
// idle cost is its wake-ups while nothing changes. Runs inside
// scripts/desktop-session against the Qt test window; elsewhere it says so
// and does nothing.

#include "AtspiJobs.h"

#include "Platform/AccessibilityContextReader.h"
#include "Platform/Linux/AtspiElement.h"
#include "Platform/Linux/AtspiThread.h"
#include "Platform/Linux/DesktopApplicationIdentity.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <atspi/atspi.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using zorvik::AccessibilityElementRef;
using zorvik::AccessibilityJob;
using zorvik::AtspiElement;
using zorvik::AtspiThread;
using zorvik::bench::onAtspiThread;

qint64 windowPid = 0;
zorvik::RunningApplication application;

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using Timings = std::optional<std::pair<double, double>>;

/// Skips the benchmark when a job did not answer or found no focused element.
bool answered(benchmark::State& state, const std::optional<Timings>& answer)
{
    if (!answer)
        state.SkipWithError("the accessibility job did not answer within its deadline");
    else if (!*answer)
        state.SkipWithError("the test window has no focused element on the accessibility bus");
    return answer && *answer;
}

/// One bare round trip to the application owning `element`, on libatspi's own connection.
void ping(AtspiAccessible* element)
{
    AtspiApplication* app = ATSPI_OBJECT(element)->app;
    DBusMessage* message
        = dbus_message_new_method_call(app->bus_name, "/", "org.freedesktop.DBus.Peer", "Ping");
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(app->bus, message, 1000, nullptr);
    dbus_message_unref(message);
    if (reply)
        dbus_message_unref(reply);
}

AccessibilityElementRef focusedElement(AccessibilityJob& job)
{
    const auto focus = job.desktop().focusedElement(windowPid);
    return focus.hasValue() ? focus.value() : nullptr;
}

enum class Kind { role, name, states, child, textRange };

void call(AccessibilityElementRef element, Kind kind)
{
    auto* atspi = static_cast<AtspiElement*>(element.get());
    // Cached answers cost nothing; measure what the application is asked.
    atspi_accessible_clear_cache(atspi->accessible());
    switch (kind) {
    case Kind::role:
        benchmark::DoNotOptimize(element->role());
        break;
    case Kind::name:
        benchmark::DoNotOptimize(element->name());
        break;
    case Kind::states:
        benchmark::DoNotOptimize(element->states());
        break;
    case Kind::child:
        benchmark::DoNotOptimize(element->child(0));
        break;
    case Kind::textRange:
        benchmark::DoNotOptimize(element->text(0, 100));
        break;
    }
}

void callLatency(benchmark::State& state, Kind kind)
{
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        const auto answer = onAtspiThread<Timings>(10.0, [kind](AccessibilityJob& job) -> Timings {
            AccessibilityElementRef element = focusedElement(job);
            if (!element)
                return std::nullopt;
            if (kind == Kind::child) {
                const auto window = job.desktop().focusedWindow(windowPid);
                element = window.hasValue() ? window.value() : element;
            }
            auto start = std::chrono::steady_clock::now();
            call(element, kind);
            const double measured = seconds(start);
            start = std::chrono::steady_clock::now();
            ping(static_cast<AtspiElement*>(element.get())->accessible());
            return std::pair<double, double>(measured, seconds(start));
        });
        if (!answered(state, answer))
            return;
        const auto [one, bare] = **answer;
        state.SetIterationTime(one);
        ours += one;
        reference += bare;
    }
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK_CAPTURE(callLatency, role, Kind::role)->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(callLatency, name, Kind::name)->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(callLatency, states, Kind::states)->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(callLatency, child, Kind::child)->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(callLatency, textRange, Kind::textRange)->UseManualTime()->Iterations(200);

void contextSnapshot(benchmark::State& state)
{
    const zorvik::CapturePolicy policy({}, true, true, true, {});
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        const auto answer = onAtspiThread<Timings>(10.0, [policy](AccessibilityJob& job) -> Timings {
            const AccessibilityElementRef element = focusedElement(job);
            if (!element)
                return std::nullopt;
            // As in use: what the events keep is current; the focus is asked afresh.
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(zorvik::AccessibilityContextReader::snapshot(application, policy, job.desktop()));
            const double measured = seconds(start);
            // The reference: six bare libatspi calls of the kinds a snapshot needs, asked live.
            AtspiAccessible* focus = static_cast<AtspiElement*>(element.get())->accessible();
            const auto window = job.desktop().focusedWindow(windowPid);
            AtspiAccessible* frame
                = window.hasValue() ? static_cast<AtspiElement*>(window.value().get())->accessible() : focus;
            start = std::chrono::steady_clock::now();
            atspi_accessible_clear_cache(focus);
            g_object_unref(atspi_accessible_get_state_set(focus));
            atspi_accessible_get_role(focus, nullptr);
            g_free(atspi_accessible_get_name(focus, nullptr));
            g_free(atspi_accessible_get_description(focus, nullptr));
            AtspiAccessible* parent = atspi_accessible_get_parent(focus, nullptr);
            if (parent)
                g_object_unref(parent);
            g_free(atspi_accessible_get_name(frame, nullptr));
            return std::pair<double, double>(measured, seconds(start));
        });
        if (!answered(state, answer))
            return;
        const auto [one, bare] = **answer;
        state.SetIterationTime(one);
        ours += one;
        reference += bare;
    }
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(contextSnapshot)->UseManualTime()->Iterations(200);

void activeWindowWatcherIdle(benchmark::State& state)
{
    zorvik::XcbActiveWindowWatcher watcher;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const quint64 before = watcher.wakeups();
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    state.counters["wakeups_per_s"] = double(watcher.wakeups() - before) / double(state.iterations());
}
BENCHMARK(activeWindowWatcherIdle)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("ZORVIK_DESKTOP_SESSION")) {
        std::printf("bench-atspi_calls: runs inside scripts/desktop-session (scripts/desktop-session %s); skipped\n",
                    argv[0]);
        return 0;
    }
    QProcess window;
    window.start(QStringLiteral(ZORVIK_BIN_DIR "/zorvik-test-window-qt"), { QStringLiteral("--class"),
                                                                            QStringLiteral("ZorvikBenchWindow") });
    if (!window.waitForStarted(10000) || !window.waitForReadyRead(15000)) {
        std::fprintf(stderr, "bench-atspi_calls: the test window did not start\n");
        return 1;
    }
    window.readAll();
    window.write("focus edit\n");
    window.waitForReadyRead(10000);
    windowPid = window.processId();
    zorvik::XcbActiveWindowWatcher watcher;
    QElapsedTimer wait;
    wait.start();
    while (!(watcher.activeWindow() && watcher.activeWindow()->processID == windowPid) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!watcher.activeWindow()) {
        std::fprintf(stderr, "bench-atspi_calls: the test window did not become active\n");
        return 1;
    }
    application = zorvik::DesktopApplicationIdentity().identify(*watcher.activeWindow());
    AtspiThread::shared();
    wait.restart();
    while (wait.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.write("quit\n");
    window.waitForFinished(3000);
    return 0;
}
