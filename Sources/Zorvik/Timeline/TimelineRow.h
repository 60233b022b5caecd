#pragma once

#include "ActivityEvent.h"
#include "CaptureCoverage.h"
#include "TimelineSummary.h"

#include <QString>

#include <variant>

namespace zorvik {

/// One row of the day timeline: a recorded event (or moment), a period
/// summary, or a recording gap. `id` names the row across updates.
struct TimelineRow {
    enum class Kind { event, summary, gap };

    std::variant<ActivityEvent, TimelineSummary, CaptureCoverage::Gap> value;

    static TimelineRow event(ActivityEvent event) { return {std::move(event)}; }
    static TimelineRow summary(TimelineSummary summary) { return {std::move(summary)}; }
    static TimelineRow gap(CaptureCoverage::Gap gap) { return {gap}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }
    const ActivityEvent* eventValue() const { return std::get_if<ActivityEvent>(&value); }
    const TimelineSummary* summaryValue() const { return std::get_if<TimelineSummary>(&value); }
    const CaptureCoverage::Gap* gapValue() const { return std::get_if<CaptureCoverage::Gap>(&value); }

    /// "event-<id>", "summary-<id>" or "gap-<start>-<reason>" (start as the
    /// shortest decimal that reads back as the same seconds since 1970, whole
    /// numbers with one fractional zero).
    QString id() const;
    /// The event's time, the summary's start or the gap's start.
    Instant date() const;

    /// The shortest round-trip decimal of `seconds`, "1700000000.0" for whole numbers.
    static QString decimalText(double seconds);

    friend bool operator==(const TimelineRow&, const TimelineRow&) = default;
};

} // namespace zorvik
