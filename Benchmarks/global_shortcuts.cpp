// Key press to the appshot trigger's callback over the global-shortcut layer,
// against the same synthetic press reaching a bare xcb client holding the same
// grab. Needs an X display (run inside scripts/desktop-session).
#include "Recording/AppshotTrigger.h"
#include "Platform/Linux/X11GlobalShortcuts.h"
#include "Platform/Linux/X11KeyCodes.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

using namespace zorvik;

namespace {
// Ctrl+Alt+B: a combination nothing else in a test session holds.
const KeyCombination combination(11, { ShortcutModifier::command, ShortcutModifier::option });

struct Typist {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    void press()
    {
        const std::uint8_t ctrl = *x11::keyCodeForStored(55), alt = *x11::keyCodeForStored(58),
                           key = *x11::keyCodeForStored(combination.keyCode());
        for (std::uint8_t code : { ctrl, alt, key })
            xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (std::uint8_t code : { key, alt, ctrl })
            xcb_test_fake_input(connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Wait for the server, as a person's key presses are apart in time.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    ~Typist() { xcb_disconnect(connection); }
};

bool haveDisplay(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("DISPLAY"))
        return true;
    state.SkipWithError("needs an X display: run inside scripts/desktop-session");
    return false;
}

void BM_TriggerCallback(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    X11GlobalShortcuts keyboard;
    // The debounce is measured elsewhere; here every press must arrive, so the
    // clock jumps a second per press.
    auto uptime = std::make_shared<ManualClock>(0);
    AppshotTrigger trigger(keyboard, uptime);
    int fired = 0;
    trigger.onTrigger = [&] { ++fired; };
    trigger.setShortcut(AppshotShortcut::keys(combination));
    trigger.activate();
    Typist typist;
    for (auto _ : state) {
        const int before = fired;
        uptime->advance(1);
        typist.press();
        while (fired == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_TriggerCallback)->UseRealTime();

void BM_BareXcbGrabReference(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint8_t key = *x11::keyCodeForStored(combination.keyCode());
    const std::uint16_t modifiers = X11GlobalShortcuts::x11Modifiers(combination);
    xcb_grab_key(connection, 1, root, modifiers, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(connection);
    Typist typist;
    for (auto _ : state) {
        typist.press();
        for (;;) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection);
            const bool pressed = event && (event->response_type & 0x7f) == XCB_KEY_PRESS;
            std::free(event);
            if (pressed || !event)
                break;
        }
    }
    xcb_ungrab_key(connection, key, root, modifiers);
    xcb_disconnect(connection);
}
BENCHMARK(BM_BareXcbGrabReference)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
