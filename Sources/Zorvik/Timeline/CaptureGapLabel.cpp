#include "CaptureGapLabel.h"

#include "L10n.h"

namespace zorvik {

QString CaptureGapLabel::reason(CaptureGapReason reason)
{
    switch (reason) {
    case CaptureGapReason::paused: return L10n::tr(QStringLiteral("Paused"));
    case CaptureGapReason::stopped: return L10n::tr(QStringLiteral("Recording off"));
    case CaptureGapReason::permissionMissing: return L10n::tr(QStringLiteral("Accessibility permission missing"));
    case CaptureGapReason::sleep: return L10n::tr(QStringLiteral("Sleep"));
    case CaptureGapReason::displayAsleep: return L10n::tr(QStringLiteral("Display asleep"));
    case CaptureGapReason::screenLocked: return L10n::tr(QStringLiteral("Screen locked"));
    case CaptureGapReason::sessionInactive: return L10n::tr(QStringLiteral("Session inactive"));
    case CaptureGapReason::quit: return L10n::tr(QStringLiteral("Zorvik quit"));
    case CaptureGapReason::storageError: return L10n::tr(QStringLiteral("Storage failed"));
    case CaptureGapReason::unknown: break;
    }
    return L10n::tr(QStringLiteral("Recording interrupted"));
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
