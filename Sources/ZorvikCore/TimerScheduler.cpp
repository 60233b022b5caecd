#include "TimerScheduler.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zorvik {

std::shared_ptr<Scheduler> Scheduler::timer() { return std::make_shared<TimerScheduler>(); }

void TimerScheduler::schedule(double seconds, const CancellationToken& cancellation, std::function<void()> work)
{
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86400.0 * 365) : 0.0;
    const auto delay = std::chrono::milliseconds(qint64(std::ceil(clamped * 1000.0)));
    QTimer::singleShot(delay, Qt::PreciseTimer, [cancellation, work = std::move(work)] {
        if (!cancellation.isCancelled())
            work();
    });
}

} // namespace zorvik
