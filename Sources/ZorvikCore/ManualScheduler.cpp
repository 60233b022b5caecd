#include "ManualScheduler.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

ManualScheduler::ManualScheduler(std::shared_ptr<ManualClock> clock) : m_clock(std::move(clock)) {}

Instant ManualScheduler::now() const { return m_clock ? m_clock->now() : m_now; }

void ManualScheduler::setNow(Instant value)
{
    if (m_clock)
        m_clock->set(value);
    else
        m_now = value;
}

void ManualScheduler::schedule(double seconds, const CancellationToken& cancellation, std::function<void()> work)
{
    const double delay = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    m_items.append({ now() + delay, m_sequence++, cancellation, std::move(work) });
}

void ManualScheduler::advance(double seconds)
{
    const Instant target = now() + std::max(seconds, 0.0);
    for (;;) {
        auto next = m_items.end();
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (it->due > target)
                continue;
            if (next == m_items.end() || it->due < next->due
                || (it->due == next->due && it->sequence < next->sequence))
                next = it;
        }
        if (next == m_items.end())
            break;
        Item item = std::move(*next);
        m_items.erase(next);
        if (item.due > now())
            setNow(item.due);
        if (!item.cancellation.isCancelled())
            item.work();
    }
    setNow(target);
}

int ManualScheduler::pendingCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const Item& item) { return !item.cancellation.isCancelled(); }));
}

} // namespace zorvik
