#pragma once

#include "AIInsight.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The model's review of one day.
struct DailyReview {
    QString headline;
    QString summary;
    QList<AIInsight> highlights;
    /// Outcomes evidenced as finished. Absent and empty are different values:
    /// absent is left out of the JSON, empty is written as [].
    std::optional<QList<AIInsight>> completed;
    QList<AIInsight> openLoops;
    QList<AIInsight> tomorrowSuggestions;
    /// IDs supporting headline and summary, including every ID the items cite.
    QStringList sourceEventIDs;

    QJsonObject toJson() const;
    /// Every key but `completed` required. Throws JsonDecodeError.
    static DailyReview fromJson(const QJsonObject& object);

    friend bool operator==(const DailyReview&, const DailyReview&) = default;
};

} // namespace zorvik
