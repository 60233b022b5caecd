#pragma once

#include "Clock.h"
#include "Scheduler.h"

#include <QList>

#include <memory>

namespace zorvik {

/// A scheduler for tests: time moves only through advance(), which runs the
/// work that falls due in time order (work scheduled meanwhile included) on
/// the calling thread. With a ManualClock, the clock moves along.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(std::shared_ptr<ManualClock> clock = nullptr);

    void schedule(double seconds, const CancellationToken& cancellation, std::function<void()> work) override;

    /// Moves time forward by `seconds` (0 runs the work due now).
    void advance(double seconds);
    /// The scheduled work that is neither cancelled nor run yet.
    int pendingCount() const;
    Instant now() const;

private:
    struct Item {
        Instant due;
        quint64 sequence;
        CancellationToken cancellation;
        std::function<void()> work;
    };
    void setNow(Instant value);

    std::shared_ptr<ManualClock> m_clock;
    Instant m_now = 0;
    quint64 m_sequence = 0;
    QList<Item> m_items;
};

} // namespace zorvik
