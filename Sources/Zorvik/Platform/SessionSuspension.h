#pragma once

#include "CaptureGapReason.h"

#include <QString>

namespace zorvik {

/// Why the session does not allow recording right now.
enum class SessionSuspension { sleep, displayAsleep, lockedSession, inactiveSession };

namespace SessionSuspensions {
/// The stored reason text: "sleep", "display asleep", "locked session", "inactive session".
QString reasonText(SessionSuspension suspension);
/// The capture gap each one reports.
CaptureGapReason gapReason(SessionSuspension suspension);
} // namespace SessionSuspensions

} // namespace zorvik
