#pragma once

#include "CaptureGapReason.h"
#include "Clock.h"

#include <optional>

namespace zorvik {

/// One stretch of time during which recording ran, as read back from the
/// `capture_spans` table. A span without an end reason is open, or its
/// process stopped without ending it.
struct CaptureSpan {
    Instant start = 0;
    Instant end = 0;
    std::optional<CaptureGapReason> endReason;

    friend bool operator==(const CaptureSpan& a, const CaptureSpan& b)
    {
        return a.start == b.start && a.end == b.end && a.endReason == b.endReason;
    }
};

} // namespace zorvik
