#pragma once

#include "Clock.h"

namespace zorvik {

/// Seconds of system uptime (the monotonic clock), for measuring durations.
class UptimeClock final : public Clock {
public:
    Instant now() const override;

    static std::shared_ptr<Clock> shared();
};

} // namespace zorvik
