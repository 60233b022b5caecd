#pragma once

#include "Clock.h"

#include <QString>

namespace zorvik {

/// The last content-capture result of the application in front, as the
/// recorder hands it to the recording controller: whether and how much of the
/// window's text was read, and why not. Compared field by field.
struct ContentCaptureDiagnostic {
    QString applicationID;
    QString applicationName;
    /// Localized status ("Captured", "Skipped — secure context", …).
    QString status;
    /// Characters (grapheme clusters) of the captured text; 0 when nothing was captured.
    qint64 characterCount = 0;
    /// Accessibility elements the walk visited; 0 when no walk ran.
    qint64 visitedNodes = 0;
    /// The walk stopped at a limit or the text was cut.
    bool truncated = false;
    Instant updatedAt = 0;

    friend bool operator==(const ContentCaptureDiagnostic&, const ContentCaptureDiagnostic&) = default;
};

} // namespace zorvik
