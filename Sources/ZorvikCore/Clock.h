#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

namespace zorvik {

/// An instant: seconds since 1970-01-01 UTC, read from the real-time clock.
using Instant = double;

/// Seconds between 1970-01-01 and 2001-01-01, the reference date of payload dates.
inline constexpr double kReferenceDateOffset = 978307200.0;

/// Where every piece of code reads the time, so that tests can move it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;

    /// The wall clock.
    static std::shared_ptr<Clock> system();
};

class SystemClock final : public Clock {
public:
    Instant now() const override;
};

/// A clock that only moves when told to; thread-safe.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant start = 1700000000.0) : m_now(start) {}
    Instant now() const override { return m_now.load(); }
    void set(Instant value) { m_now.store(value); }
    void advance(double seconds) { m_now.store(m_now.load() + seconds); }

private:
    std::atomic<double> m_now;
};

} // namespace zorvik
