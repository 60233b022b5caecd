#pragma once

#include "RunningApplication.h"

#include <QList>

namespace zorvik {

class AccessibilityTrust;

/// The desktop's applications with a normal window open, one entry per
/// application (front-most window first), this process left out; empty
/// without a display.
QList<RunningApplication> openApplications();

/// The session's accessibility trust, made on first use and kept (main thread).
AccessibilityTrust& sessionAccessibilityTrust();

} // namespace zorvik
