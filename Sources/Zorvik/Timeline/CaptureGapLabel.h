#pragma once

#include "CaptureCoverage.h"
#include "DayCalendar.h"

#include <QString>

namespace zorvik {

/// The texts of recording gaps on the timeline and the hourly bars.
struct CaptureGapLabel {
    /// The localized name of a reason ("Paused", "Screen locked", …).
    static QString reason(CaptureGapReason reason);
    /// "13:40–15:20 · Paused" in `calendar`'s zone; an end at the following
    /// midnight of the start's day reads "24:00".
    static QString label(const CaptureCoverage::Gap& gap, const DayCalendar& calendar);
    /// "HH:mm" of an instant in `calendar`'s zone.
    static QString time(Instant instant, const DayCalendar& calendar);
};

} // namespace zorvik
