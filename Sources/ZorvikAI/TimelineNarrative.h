#pragma once

#include "TimelineSkillSuggestion.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The model's recap of one timeline period.
struct TimelineNarrative {
    QString title;
    QString body;
    /// The period's records that support title, body and details.
    QStringList sourceEventIDs;
    /// Longer account for the expanded view.
    std::optional<QString> details;
    std::optional<TimelineSkillSuggestion> skillSuggestion;

    /// `details` and `skillSuggestion` only when present.
    QJsonObject toJson() const;
    /// `title`, `body` and `sourceEventIDs` required. Throws JsonDecodeError.
    static TimelineNarrative fromJson(const QJsonObject& object);

    friend bool operator==(const TimelineNarrative&, const TimelineNarrative&) = default;
};

} // namespace zorvik
