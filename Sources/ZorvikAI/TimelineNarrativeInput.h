#pragma once

#include "AIHistoryRecord.h"
#include "AppLanguage.h"
#include "Clock.h"
#include "TimelineSuggestionContext.h"

#include <QList>
#include <QString>

namespace zorvik {

/// What the engine is given to recap one timeline period. Never coded as a
/// whole or compared.
struct TimelineNarrativeInput {
    Instant from = 0;
    Instant to = 0;
    /// The zone in which the period is reckoned.
    QString timeZoneIdentifier;
    AppLanguage outputLanguage = AppLanguage::english;
    /// The period's events selected for the model.
    QList<AIHistoryRecord> records;
    /// Events the period holds in the activity store.
    qint64 totalEventCount = 0;
    /// Fewer events were selected than `totalEventCount`.
    bool isPartial = false;
    /// Recaps of earlier periods; may be empty.
    QList<TimelineSuggestionContext> recentSummaries;

    /// Every field; note that the language comes after `isPartial` here.
    TimelineNarrativeInput(Instant from, Instant to, const QString& timeZoneIdentifier,
                           const QList<AIHistoryRecord>& records, qint64 totalEventCount, bool isPartial,
                           AppLanguage outputLanguage, const QList<TimelineSuggestionContext>& recentSummaries)
        : from(from)
        , to(to)
        , timeZoneIdentifier(timeZoneIdentifier)
        , outputLanguage(outputLanguage)
        , records(records)
        , totalEventCount(totalEventCount)
        , isPartial(isPartial)
        , recentSummaries(recentSummaries)
    {
    }
};

} // namespace zorvik
