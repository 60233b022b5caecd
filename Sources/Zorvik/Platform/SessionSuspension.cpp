#include "Platform/SessionSuspension.h"

namespace zorvik::SessionSuspensions {

QString reasonText(SessionSuspension suspension)
{
    switch (suspension) {
    case SessionSuspension::sleep:
        return QStringLiteral("sleep");
    case SessionSuspension::displayAsleep:
        return QStringLiteral("display asleep");
    case SessionSuspension::lockedSession:
        return QStringLiteral("locked session");
    case SessionSuspension::inactiveSession:
        return QStringLiteral("inactive session");
    }
    return QString();
}

CaptureGapReason gapReason(SessionSuspension suspension)
{
    switch (suspension) {
    case SessionSuspension::sleep:
        return CaptureGapReason::sleep;
    case SessionSuspension::displayAsleep:
        return CaptureGapReason::displayAsleep;
    case SessionSuspension::lockedSession:
        return CaptureGapReason::screenLocked;
    case SessionSuspension::inactiveSession:
        return CaptureGapReason::sessionInactive;
    }
    return CaptureGapReason::unknown;
}

} // namespace zorvik::SessionSuspensions
