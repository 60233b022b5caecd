#include "App/DisplayLossShutdown.h"

#include "Platform/Linux/DisplayServer.h"

#include <cstdlib>
#include <utility>

namespace zorvik::DisplayLossShutdown {

namespace {

/// Touched on the main thread only: arming, disarming and Qt's exit all happen there.
std::function<void()>& armed()
{
    static std::function<void()> shutDown;
    return shutDown;
}

bool registered = false;

void onExit()
{
    std::function<void()> shutDown = std::exchange(armed(), {});
    if (!shutDown || !DisplayServer::x11ConnectionIsBroken())
        return;
    shutDown();
    // What exit would run next (the destructors of static objects while the
    // application object and its threads still live) is what the orderly
    // shut-down has made unnecessary.
    std::_Exit(0);
}

} // namespace

void arm(std::function<void()> shutDown)
{
    armed() = std::move(shutDown);
    if (!registered)
        registered = std::atexit(&onExit) == 0;
}

void disarm() { armed() = {}; }

} // namespace zorvik::DisplayLossShutdown
