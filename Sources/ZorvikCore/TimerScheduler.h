#pragma once

#include "Scheduler.h"

namespace zorvik {

/// Waits with precise single-shot timers of the calling thread's event loop.
/// The timers run on the monotonic clock, which does not count time the
/// machine spends asleep.
class TimerScheduler final : public Scheduler {
public:
    void schedule(double seconds, const CancellationToken& cancellation, std::function<void()> work) override;
};

} // namespace zorvik
