// Window activation to the recorder following the new application, in a
// Wayland session (the window in front from the accessibility bus) against
// the same on X11 (_NET_ACTIVE_WINDOW) in the same run: two Qt test windows
// on the session's X server, activated in turn through the window manager,
// and two on a Wayland compositor (weston inside the same X server),
// switched in turn with the compositor's own Super+Tab. "ratio" is Wayland /
// X11. The time runs from the activation request until the recorder's
// current context names the new application; its app_activated row follows
// after the same 2 s settle on both. Runs inside scripts/desktop-session;
// elsewhere it says so and does nothing.

#include "TestWindow.h"
#include "WaylandCompositor.h"

#include "Recording/NativeActivityRecorder.h"
#include "Platform/Linux/AtspiActiveWindowWatcher.h"
#include "Platform/Linux/DesktopApplicationIdentity.h"
#include "Platform/Linux/ProcessApplicationIdentity.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace zorvik;
using test::TestWindow;

/// An X client of its own: activation requests and synthetic keys.
class XClient {
public:
    XClient()
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root)
        , m_symbols(xcb_key_symbols_alloc(m_connection))
    {
        const char name[] = "_NET_ACTIVE_WINDOW";
        auto* atom = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name),
                                           nullptr);
        m_active = atom ? atom->atom : 0;
        std::free(atom);
    }
    ~XClient()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    void activate(quint32 window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_active;
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }
    /// Super+Tab, as a user presses it.
    void superTab()
    {
        const xcb_keycode_t super = keycode(0xffeb);
        const xcb_keycode_t tab = keycode(0xff09);
        for (const auto& [type, code] : { std::pair { XCB_KEY_PRESS, super }, std::pair { XCB_KEY_PRESS, tab },
                                          std::pair { XCB_KEY_RELEASE, tab }, std::pair { XCB_KEY_RELEASE, super } })
            xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_keycode_t keycode(xcb_keysym_t symbol)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, symbol);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_key_symbols_t* m_symbols;
    xcb_atom_t m_active = 0;
};

std::unique_ptr<NativeActivityRecorder> recorder(std::shared_ptr<ActiveWindowWatcher> windows,
                                                 std::shared_ptr<ApplicationIdentity> identity)
{
    // The session's own desktop (X11 here, so no accessibility watcher of its
    // own), with the window watcher and identity under measurement.
    NativeActivityRecorder::Dependencies dependencies = NativeActivityRecorder::Dependencies::desktop();
    dependencies.windows = std::move(windows);
    dependencies.identity = std::move(identity);
    auto result = std::make_unique<NativeActivityRecorder>(CapturePolicy({}, true, true, false, {}),
                                                           std::move(dependencies));
    result->start();
    return result;
}

/// Seconds until the recorder's context names `application`; -1 after 10 s.
double follow(NativeActivityRecorder& recorder, const QString& application,
              std::chrono::steady_clock::time_point start)
{
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(10000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const std::optional<ActivityContext> context = recorder.contextForMoment();
        if (context && context->applicationID == application)
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return -1;
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(milliseconds))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void activationToRecorder(benchmark::State& state)
{
    if (!qEnvironmentVariableIsSet("ZORVIK_DESKTOP_SESSION")) {
        state.SkipWithError("run inside scripts/desktop-session");
        return;
    }
    XClient x;
    // X11: two windows on the session's X server, activated through the window manager.
    double x11Total = 0;
    int x11Count = 0;
    {
        TestWindow first(TestWindow::Toolkit::qt, { QStringLiteral("--class"), QStringLiteral("ZorvikBenchFirst") });
        TestWindow second(TestWindow::Toolkit::qt, { QStringLiteral("--class"), QStringLiteral("ZorvikBenchSecond") });
        if (!first.start() || !second.start()) {
            state.SkipWithError(("the X11 test windows did not start: " + first.errorString() + second.errorString())
                                    .toStdString().c_str());
            return;
        }
        auto watcher = std::make_shared<XcbActiveWindowWatcher>();
        auto x11 = recorder(watcher, std::make_shared<DesktopApplicationIdentity>());
        settle(1500);
        QHash<qint64, quint32> ids;
        for (const WindowInfo& window : watcher->windows())
            if (window.processID)
                ids.insert(*window.processID, window.id);
        for (int i = 0; i < int(state.max_iterations); ++i) {
            const bool toFirst = i % 2 == 0;
            const auto start = std::chrono::steady_clock::now();
            x.activate(ids.value(toFirst ? first.processId() : second.processId()));
            const double seconds = follow(*x11, toFirst ? QStringLiteral("zorvikbenchfirst")
                                                        : QStringLiteral("zorvikbenchsecond"), start);
            if (seconds >= 0) {
                x11Total += seconds;
                ++x11Count;
            }
            settle(300);
        }
    }

    // Wayland: weston as a client of the same X server, the windows on it.
    test::WaylandCompositor weston;
    if (!weston.start()) {
        state.SkipWithError(weston.errorString().toStdString().c_str());
        return;
    }
    settle(800);
    double waylandTotal = 0;
    int waylandCount = 0;
    {
        TestWindow first(TestWindow::Toolkit::qt, { QStringLiteral("--class"), QStringLiteral("ZorvikBenchFirst") },
                         weston.clientEnvironment());
        TestWindow second(TestWindow::Toolkit::qt, { QStringLiteral("--class"), QStringLiteral("ZorvikBenchSecond") },
                          weston.clientEnvironment());
        if (!first.start() || !second.start()) {
            state.SkipWithError(("the Wayland test windows did not start: " + first.errorString()
                                 + second.errorString())
                                    .toStdString().c_str());
            return;
        }
        auto wl = recorder(std::make_shared<AtspiActiveWindowWatcher>(), std::make_shared<ProcessApplicationIdentity>());
        settle(1500);
        // The window mapped last is in front; each Super+Tab brings the other one.
        for (auto _ : state) {
            const bool toFirst = waylandCount % 2 == 0;
            const auto start = std::chrono::steady_clock::now();
            x.superTab();
            const double seconds = follow(*wl, toFirst ? QStringLiteral("zorvikbenchfirst")
                                                       : QStringLiteral("zorvikbenchsecond"), start);
            state.SetIterationTime(seconds >= 0 ? seconds : 10);
            if (seconds >= 0) {
                waylandTotal += seconds;
                ++waylandCount;
            }
            settle(300);
        }
    }

    const double x11Mean = x11Count ? x11Total / x11Count : 0;
    const double waylandMean = waylandCount ? waylandTotal / waylandCount : 0;
    state.counters["x11_ms"] = x11Mean * 1000;
    state.counters["wayland_ms"] = waylandMean * 1000;
    state.counters["ratio"] = x11Mean > 0 ? waylandMean / x11Mean : 0;
    state.counters["switches_missed"] = double(2 * int(state.max_iterations) - x11Count - waylandCount);
}

BENCHMARK(activationToRecorder)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
