#pragma once

#include "CaptureGapReason.h"
#include "CaptureSpan.h"
#include "Clock.h"

#include <QList>

#include <optional>

namespace zorvik {

/// Where recording did not run within one time range, and why. Computed from
/// the capture spans on every request, never stored.
struct CaptureCoverage {
    struct Gap {
        /// The first moment without recording.
        Instant start = 0;
        /// When recording resumed, or the end of the examined range.
        Instant end = 0;
        CaptureGapReason reason = CaptureGapReason::unknown;

        friend bool operator==(const Gap& a, const Gap& b)
        {
            return a.start == b.start && a.end == b.end && a.reason == b.reason;
        }
    };

    /// A span without an end reason whose end is at most this old counts as still running.
    static constexpr double openSpanTolerance = 150;
    /// Shorter gaps are dropped.
    static constexpr double minimumGap = 60;
    /// The gap limit of the MCP server.
    static constexpr int maximumGaps = 40;

    /// When present, the range from its start up to this instant lies before the first span ever recorded.
    std::optional<Instant> untrackedBefore;
    /// Earliest first, none shorter than minimumGap.
    QList<Gap> gaps;
    /// True when the gap limit cut the list short.
    bool gapsTruncated = false;

    /// The coverage of [from, to) as seen at `now` (time after now is never
    /// examined). `spans` may come in any order; `firstTracked` is the start of
    /// the earliest span ever. Nothing when firstTracked is absent or the range
    /// is empty. A negative gapLimit counts as 0; an absent one keeps every gap.
    static std::optional<CaptureCoverage> make(const QList<CaptureSpan>& spans, Instant from, Instant to, Instant now,
                                               std::optional<Instant> firstTracked,
                                               std::optional<qint64> gapLimit);

    friend bool operator==(const CaptureCoverage& a, const CaptureCoverage& b)
    {
        return a.untrackedBefore == b.untrackedBefore && a.gaps == b.gaps && a.gapsTruncated == b.gapsTruncated;
    }
};

} // namespace zorvik
