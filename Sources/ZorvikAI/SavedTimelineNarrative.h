#pragma once

#include "AIConfiguration.h"
#include "Clock.h"
#include "TimelineNarrative.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// A generated period recap as the result store keeps it, identified by
/// (`summaryID`, `generatedAt`).
struct SavedTimelineNarrative {
    /// The format version every narrative built here carries.
    static constexpr qint64 currentNarrativeVersion = 10;

    /// Absent when the saved object had none; no fallback is applied.
    std::optional<qint64> narrativeVersion;
    /// The `id` of the period's TimelineSummary.
    QString summaryID;
    TimelineNarrative narrative;
    /// The period's own event IDs at generation time (not the citations).
    QStringList sourceEventIDs;
    Instant generatedAt = 0;
    qint64 historyRevision = 0;
    AIConfiguration configuration;
    /// The language code as text ("en" or "zh-Hans"); not checked when read.
    QString language;

    SavedTimelineNarrative() = default;
    /// Sets `narrativeVersion` to `currentNarrativeVersion`.
    SavedTimelineNarrative(const QString& summaryID, const TimelineNarrative& narrative,
                           const QStringList& sourceEventIDs, Instant generatedAt, qint64 historyRevision,
                           const AIConfiguration& configuration, const QString& language)
        : narrativeVersion(currentNarrativeVersion)
        , summaryID(summaryID)
        , narrative(narrative)
        , sourceEventIDs(sourceEventIDs)
        , generatedAt(generatedAt)
        , historyRevision(historyRevision)
        , configuration(configuration)
        , language(language)
    {
    }

    /// `narrativeVersion` only when present; dates in seconds since 2001-01-01 UTC.
    QJsonObject toJson() const;
    /// Every key but `narrativeVersion` required. Throws JsonDecodeError.
    static SavedTimelineNarrative fromJson(const QJsonObject& object);
};

} // namespace zorvik
