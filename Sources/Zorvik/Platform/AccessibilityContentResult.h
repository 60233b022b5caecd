#pragma once

#include "ContentSnapshot.h"

#include <QString>

#include <optional>

namespace zorvik {

/// What one text walk of a window found, and why it found nothing.
struct AccessibilityContentResult {
    enum class Outcome { captured, empty, failed, permissionNeeded, secure, cancelled };

    /// Present only when text was captured.
    std::optional<ContentSnapshot> snapshot;
    /// Localized status ("Captured", "No readable content", …).
    QString status;
    Outcome outcome = Outcome::empty;
    /// Elements the walk visited.
    qint64 visitedNodes = 0;
    /// The walk stopped at a limit or cut text.
    bool truncated = false;
    /// The address of the first web page met, as the application reported it;
    /// only in a captured result.
    std::optional<QString> pageURL;
};

} // namespace zorvik
