#pragma once

#include <functional>

namespace zorvik {

/// Qt's X11 platform ends the process with exit(1) the moment it finds its
/// display connection broken (the X server went away), from inside the event
/// loop: nothing returns to the app. Armed, this runs the app's own shut-down
/// from that exit instead (the same one a termination signal takes) and then
/// ends the process with status 0. Any other exit passes untouched.
namespace DisplayLossShutdown {

/// Arms the guard with the shut-down to run; the first call registers the
/// exit handler, so it comes last among start-up's exit work and runs first.
void arm(std::function<void()> shutDown);
/// Disarms it (the orderly shut-down has run, or its owner goes away).
void disarm();

} // namespace DisplayLossShutdown
} // namespace zorvik
