#pragma once

#include "AsyncResult.h"
#include "CancellationToken.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "DayHistorySnapshot.h"

#include <QObject>

namespace zorvik {

/// Where the day-history state loads days from.
class DayHistoryLoading {
public:
    virtual ~DayHistoryLoading() = default;

    /// Loads the calendar day that holds `date`, each list cut to `limit`.
    /// `completion` runs on `owner`'s thread, never before this call returns,
    /// and not at all once `owner` is gone. A cancelled `cancellation` ends
    /// the load with CancellationError.
    virtual void loadDay(Instant date, const DayCalendar& calendar, qint64 limit,
                         const CancellationToken& cancellation, QObject* owner,
                         AsyncCompletion<DayHistorySnapshot> completion) = 0;
};

} // namespace zorvik
