#include "CaptureCoverage.h"

#include <algorithm>

namespace zorvik {

std::optional<CaptureCoverage> CaptureCoverage::make(const QList<CaptureSpan>& spans, Instant from, Instant to,
                                                     Instant now, std::optional<Instant> firstTracked,
                                                     std::optional<qint64> gapLimit)
{
    if (!firstTracked || !(from < to))
        return std::nullopt;

    CaptureCoverage coverage;
    const Instant start = std::max(from, *firstTracked);
    const Instant end = std::min(now, to);
    if (*firstTracked > from)
        coverage.untrackedBefore = std::min(to, *firstTracked);

    QList<Gap> gaps;
    if (start < end) {
        QList<CaptureSpan> ordered = spans;
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const CaptureSpan& a, const CaptureSpan& b) { return a.start < b.start; });
        Instant cursor = start;
        CaptureGapReason reason = CaptureGapReason::unknown;
        for (const CaptureSpan& span : ordered) {
            const bool running = !span.endReason && now - span.end <= openSpanTolerance;
            const Instant effectiveEnd = running ? std::max(now, span.end) : span.end;
            if (!(span.start < end))
                break;
            if (span.start > cursor)
                gaps.append(Gap { cursor, span.start, reason });
            cursor = std::max(cursor, effectiveEnd);
            reason = span.endReason.value_or(CaptureGapReason::unknown);
        }
        if (cursor < end)
            gaps.append(Gap { cursor, end, reason });
    }

    gaps.erase(std::remove_if(gaps.begin(), gaps.end(),
                              [](const Gap& gap) { return gap.end - gap.start < minimumGap; }),
               gaps.end());
    const qint64 available = gaps.size();
    const qint64 limit = gapLimit ? std::max<qint64>(*gapLimit, 0) : available;
    coverage.gapsTruncated = limit < available;
    coverage.gaps = gaps.mid(0, std::min(limit, available));
    return coverage;
}

} // namespace zorvik
