#pragma once

#include "Clock.h"
#include "TodoStatus.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace zorvik {

/// One unfinished action the model keeps on the to-do list, with the
/// recorded events that support it.
struct TodoItem {
    QUuid id;
    QString text;
    TodoStatus status = TodoStatus::pending;
    /// Activity event IDs.
    QStringList sourceEventIDs;
    /// Why the item has its status.
    QString reason;
    Instant updatedAt = 0;
    /// The status the user set by hand; while set, the model cannot change `status`.
    std::optional<TodoStatus> manualStatus;

    /// `id` as upper-case UUID text, `updatedAt` in seconds since 2001-01-01
    /// UTC, `manualStatus` only when set.
    QJsonObject toJson() const;
    /// Every key but `manualStatus` required. Throws JsonDecodeError.
    static TodoItem fromJson(const QJsonObject& object);

    friend bool operator==(const TodoItem&, const TodoItem&) = default;
};

} // namespace zorvik
