#include "UptimeClock.h"

#include <ctime>

namespace zorvik {

Instant UptimeClock::now() const
{
    timespec value {};
    clock_gettime(CLOCK_MONOTONIC, &value);
    return double(value.tv_sec) + double(value.tv_nsec) / 1e9;
}

std::shared_ptr<Clock> UptimeClock::shared()
{
    static const std::shared_ptr<Clock> clock = std::make_shared<UptimeClock>();
    return clock;
}

} // namespace zorvik
