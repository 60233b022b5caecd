#include "CaptureGapLabel.h"

#include "L10n.h"

namespace zorvik {

QString CaptureGapLabel::reason(CaptureGapReason reason)
{
    switch (reason) {
    case CaptureGapReason::paused: return L10n::tr("Paused");
    case CaptureGapReason::stopped: return L10n::tr("Recording off");
    case CaptureGapReason::permissionMissing: return L10n::tr("Accessibility permission missing");
    case CaptureGapReason::sleep: return L10n::tr("Sleep");
    case CaptureGapReason::displayAsleep: return L10n::tr("Display asleep");
    case CaptureGapReason::screenLocked: return L10n::tr("Screen locked");
    case CaptureGapReason::sessionInactive: return L10n::tr("Session inactive");
    case CaptureGapReason::quit: return L10n::tr("Zorvik quit");
    case CaptureGapReason::storageError: return L10n::tr("Storage failed");
    case CaptureGapReason::unknown: break;
    }
    return L10n::tr("Recording interrupted");
}

QString CaptureGapLabel::time(Instant instant, const DayCalendar& calendar)
{
    const DayCalendar::Components parts = calendar.components(instant);
    return QString::asprintf("%02d:%02d", parts.hour, parts.minute);
}

QString CaptureGapLabel::label(const CaptureCoverage::Gap& gap, const DayCalendar& calendar)
{
    const QString start = time(gap.start, calendar);
    const QString end = gap.end == calendar.startOfNextDay(gap.start) ? QStringLiteral("24:00")
                                                                        : time(gap.end, calendar);
    return start + QChar(0x2013) + end + QStringLiteral(" \u00B7 ") + reason(gap.reason);
}

} // namespace zorvik
