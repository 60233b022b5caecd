#pragma once

#include "ActivityContext.h"
#include "ActivityKind.h"
#include "Appshot.h"
#include "Clock.h"
#include "ContentSnapshot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace zorvik {

/// One recorded event. A plain value: it stores what it is given and
/// normalises nothing (capping, clearing and scrubbing happen before storage).
/// Build it with designated initialisers; the optional fields may be left out.
struct ActivityEvent {
    QString id;
    Instant occurredAt = 0;
    std::optional<Instant> endedAt;
    ActivityKind kind = ActivityKind::appActivated;
    ActivityContext context;
    qint64 count = 0;
    std::optional<QString> targetRole;
    std::optional<QString> shortcut;
    std::optional<QString> note;
    std::optional<ContentSnapshot> content;
    std::optional<Appshot> appshot;

    /// The payload object: keys named after the fields, dates in seconds since
    /// 2001-01-01 UTC, absent optional fields left out.
    QJsonObject toJson() const;
    /// Compact payload text.
    QByteArray encoded() const;

    /// Reads a payload object. Throws JsonDecodeError when a required key is
    /// missing, a value has the wrong type or a stored string is unknown.
    static ActivityEvent fromJson(const QJsonObject& object);
    /// Reads compact or pretty payload text that must be one object.
    static ActivityEvent decode(const QByteArray& payload);

    friend bool operator==(const ActivityEvent&, const ActivityEvent&) = default;
};

} // namespace zorvik
