#include "HourlyCaptureGap.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

QList<QList<HourlyCaptureGap>> HourlyCaptureGap::buckets(const QList<CaptureCoverage::Gap>& gaps, Instant day,
                                                         const DayCalendar& calendar)
{
    QList<QList<HourlyCaptureGap>> result(24);
    const Instant dayStart = calendar.startOfDay(day);
    const Instant dayEnd = calendar.startOfNextDay(day);
    if (!(dayStart < dayEnd))
        return result;
    for (const CaptureCoverage::Gap& gap : gaps) {
        const Instant from = std::max(dayStart, gap.start);
        const Instant to = std::min(dayEnd, gap.end);
        Instant cursor = from;
        while (cursor < to) {
            // The local clock hour holding the cursor: back to its :00, which
            // holds for zones with half- and quarter-hour offsets too.
            const DayCalendar::Components parts = calendar.components(cursor);
            const double intoHour = parts.minute * 60.0 + (cursor - std::floor(cursor)) + parts.second;
            const Instant hourStart = cursor - intoHour;
            const Instant hourEnd = hourStart + 3600;
            if (!(hourEnd > cursor) || parts.hour < 0 || parts.hour > 23)
                break;
            const Instant pieceEnd = std::min(hourEnd, to);
            result[parts.hour].append(HourlyCaptureGap{(cursor - hourStart) / 3600.0,
                                                       (pieceEnd - hourStart) / 3600.0, gap});
            cursor = pieceEnd;
        }
    }
    return result;
}

} // namespace zorvik
