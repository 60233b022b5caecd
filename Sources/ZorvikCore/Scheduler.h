#pragma once

#include "CancellationToken.h"

#include <functional>
#include <memory>

namespace zorvik {

/// Runs work after a delay on the thread that scheduled it. The state objects
/// wait through one, so that tests can move time instead of sleeping.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    /// Runs `work` once `seconds` have passed (a negative delay counts as
    /// zero), never before this call returns, and not at all once
    /// `cancellation` is cancelled.
    virtual void schedule(double seconds, const CancellationToken& cancellation, std::function<void()> work) = 0;

    /// The event-loop timer scheduler (TimerScheduler).
    static std::shared_ptr<Scheduler> timer();
};

} // namespace zorvik
