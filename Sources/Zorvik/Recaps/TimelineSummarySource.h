#pragma once

#include "AsyncResult.h"
#include "CancellationToken.h"
#include "CaptureCoverage.h"
#include "Clock.h"
#include "TimelineSummary.h"

#include <QList>
#include <QObject>

#include <functional>

namespace zorvik {

/// Where the live-day screen gets the period recaps of a day (the recap
/// service behind an adapter; a fake in tests). Main thread.
class TimelineSummarySource : public QObject {
    Q_OBJECT
public:
    /// One day's recaps as the timeline shows them.
    struct Day {
        QList<TimelineSummary> summaries; ///< newest first
        QList<int> hourlyEventCounts;     ///< one per hour from midnight
        std::optional<CaptureCoverage> captureCoverage;
    };

    using QObject::QObject;
    ~TimelineSummarySource() override = default;

    /// False while no recap can be made (no model set up): the screen then
    /// shows the day's raw events instead of periods that only say so.
    virtual bool isReady() const { return true; }
    /// The period length in minutes.
    virtual int intervalMinutes() const = 0;
    /// Periods finished and expected for the day being loaded.
    virtual std::pair<qint64, qint64> progress() const = 0;
    /// Loads the recaps of `day`; `completion` runs once on the main thread
    /// (a CancellationError failure after `token` was cancelled).
    virtual void timeline(Instant day, CancellationToken token,
                          std::function<void(AsyncResult<Day>)> completion) = 0;

Q_SIGNALS:
    /// The recaps or the period length changed.
    void didChange();
};

} // namespace zorvik
