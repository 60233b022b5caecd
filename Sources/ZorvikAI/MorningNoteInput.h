#pragma once

#include "AIHistoryRecord.h"
#include "AppLanguage.h"
#include "Clock.h"
#include "MorningNoteStyle.h"

#include <QList>
#include <QString>

namespace zorvik {

/// What the engine is given to write one morning note. Never coded or compared.
struct MorningNoteInput {
    /// The start of the day the note is about.
    Instant date = 0;
    /// The zone in which that day is reckoned.
    QString timeZoneIdentifier;
    /// The day's events selected for the model.
    QList<AIHistoryRecord> records;
    /// Events the day holds in the activity store.
    qint64 totalEventCount = 0;
    /// `records` holds fewer events than `totalEventCount`.
    bool isPartial = false;
    AppLanguage outputLanguage = AppLanguage::english;
    MorningNoteStyle style = MorningNoteStyle::gentle;
};

} // namespace zorvik
