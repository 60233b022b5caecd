#pragma once

#include "ActivityEvent.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace zorvik {

/// A repeated workflow the model suggests turning into a reusable agent skill,
/// with the texts the user copies into an agent application.
struct TimelineSkillSuggestion {
    QString name;
    /// What the skill is to do; it becomes the creation request.
    QString description;
    QString rationale;
    /// The steps as observed, in order.
    QStringList steps;
    QStringList sourceEventIDs;

    /// Whether the skill would only make or suggest further skills (judged by its name).
    bool isMetaRecommendation() const;
    /// The request to create the skill, in the interface language.
    QString creationRequest() const;
    /// The hand-off text: the creation request and what to confirm first, and
    /// with `includeEvidence` the rationale, the steps and one line for each
    /// of `events` that the suggestion cites, oldest first.
    QString creationHandoff(const QList<ActivityEvent>& events, bool includeEvidence) const;

    /// All five keys.
    QJsonObject toJson() const;
    /// All five keys required; other keys ignored. Throws JsonDecodeError.
    static TimelineSkillSuggestion fromJson(const QJsonObject& object);

    friend bool operator==(const TimelineSkillSuggestion&, const TimelineSkillSuggestion&) = default;
};

} // namespace zorvik
