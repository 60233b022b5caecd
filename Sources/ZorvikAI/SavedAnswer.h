#pragma once

#include "AIConfiguration.h"
#include "Clock.h"
#include "HistoryAnswer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace zorvik {

/// A chat answer as the result store keeps it, identified by `id`.
struct SavedAnswer {
    /// A new random value per answer; written as upper-case hyphenated text.
    QUuid id;
    QString question;
    HistoryAnswer answer;
    Instant generatedAt = 0;
    /// The asked time range.
    Instant from = 0;
    Instant to = 0;
    AIConfiguration configuration;
    /// The history revision at the start of the request (unchanged when saved).
    qint64 historyRevision = 0;
    /// Every record shown to the model while it answered, de-duplicated, ascending.
    QStringList sourceEventIDs;

    /// Every key written; dates in seconds since 2001-01-01 UTC.
    QJsonObject toJson() const;
    /// Every key required; `id` must be a hyphenated UUID text. Throws JsonDecodeError.
    static SavedAnswer fromJson(const QJsonObject& object);

    /// The upper-case hyphenated text of a UUID.
    static QString uuidText(const QUuid& uuid);
    /// A UUID from its hyphenated text (either letter case), or nothing.
    static std::optional<QUuid> uuidFromText(const QString& text);
};

} // namespace zorvik
