#pragma once

#include "AIHistoryRecord.h"
#include "AppLanguage.h"
#include "Clock.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvik {

/// What the engine is given for one daily review or to-do reconciliation.
/// Built in memory; never coded or compared.
struct ReviewInput {
    /// Texts of earlier suggestions for the model to reassess (not evidence).
    QStringList previousSuggestions;
    /// The reviewed day: its start in the user's calendar.
    Instant date = 0;
    /// The user's time zone, for reading the records' UTC timestamps.
    QString timeZoneIdentifier;
    AppLanguage outputLanguage = AppLanguage::english;
    QList<AIHistoryRecord> records;
    /// Events of the day in the store, also those not among `records`.
    qint64 totalEventCount = 0;
    /// `records` is a sample of the day rather than all of it.
    bool isPartial = false;

    /// `previousSuggestions` starts empty; callers assign it afterwards.
    ReviewInput(Instant date, const QString& timeZoneIdentifier, const QList<AIHistoryRecord>& records,
                qint64 totalEventCount, bool isPartial, AppLanguage outputLanguage)
        : date(date)
        , timeZoneIdentifier(timeZoneIdentifier)
        , outputLanguage(outputLanguage)
        , records(records)
        , totalEventCount(totalEventCount)
        , isPartial(isPartial)
    {
    }
};

} // namespace zorvik
