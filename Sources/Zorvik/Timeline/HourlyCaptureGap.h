#pragma once

#include "CaptureCoverage.h"
#include "DayCalendar.h"

#include <QList>

namespace zorvik {

/// The part of one clock hour covered by a recording gap, as fractions of
/// that hour: [lower, upper) with 0 the start of the hour and 1 its end.
struct HourlyCaptureGap {
    double lower = 0;
    double upper = 0;
    /// The whole gap the piece was cut from.
    CaptureCoverage::Gap gap;

    /// 24 lists, one per hour of the day containing `day`: each gap clipped to
    /// the day and cut at every clock hour, pieces in the order of the gaps.
    /// On a day with a repeated hour both occurrences file under the same hour
    /// number, each as a fraction of its own hour; a skipped hour stays empty.
    static QList<QList<HourlyCaptureGap>> buckets(const QList<CaptureCoverage::Gap>& gaps, Instant day,
                                                  const DayCalendar& calendar);

    friend bool operator==(const HourlyCaptureGap&, const HourlyCaptureGap&) = default;
};

} // namespace zorvik
