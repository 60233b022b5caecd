#pragma once

#include "ActivityContext.h"
#include "Clock.h"
#include "TimelineSkillSuggestion.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// One period of a day's timeline with its recap, identified by `id`
/// ("<start in whole seconds since 1970>-<period length in seconds>").
struct TimelineSummary {
    QString id;
    Instant startedAt = 0;
    /// Exclusive; never later than the end of the day.
    Instant endedAt = 0;
    QString title;
    QString body;
    /// One entry per distinct application, in order of first appearance.
    QList<ActivityContext> applications;
    /// The period's events, in time order.
    QStringList sourceEventIDs;
    bool isInProgress = false;
    std::optional<QString> details;
    std::optional<TimelineSkillSuggestion> skillSuggestion;

    /// The first eight keys always, the two optionals only when present;
    /// dates in seconds since 2001-01-01 UTC.
    QJsonObject toJson() const;
    /// The first eight keys required; other keys ignored. Throws JsonDecodeError.
    static TimelineSummary fromJson(const QJsonObject& object);

    friend bool operator==(const TimelineSummary&, const TimelineSummary&) = default;
};

} // namespace zorvik
