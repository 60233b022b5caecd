#pragma once

#include "AIConfiguration.h"
#include "AppLanguage.h"
#include "Clock.h"
#include "MorningNote.h"
#include "MorningNoteStyle.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zorvik {

/// A generated morning note with what a later reader needs to tell whether it
/// still fits. The result store identifies one by (`day`, `generatedAt`).
struct SavedMorningNote {
    /// The instant by which the morning-note service identifies the day.
    Instant day = 0;
    Instant generatedAt = 0;
    AIConfiguration configuration;
    MorningNote note;
    qint64 totalEventCount = 0;
    /// Number of records the note was generated from.
    qint64 representedEventCount = 0;
    bool isPartial = false;
    qint64 historyRevision = 0;
    /// Every input record's ID, in input order (the cited ones are in `note`).
    QStringList sourceEventIDs;
    QString timeZoneIdentifier;
    AppLanguage outputLanguage = AppLanguage::english;
    MorningNoteStyle style = MorningNoteStyle::gentle;

    /// All twelve keys; dates in seconds since 2001-01-01 UTC.
    QJsonObject toJson() const;
    /// All twelve keys required, language and style among their raw values;
    /// other keys ignored. Throws JsonDecodeError.
    static SavedMorningNote fromJson(const QJsonObject& object);
};

} // namespace zorvik
