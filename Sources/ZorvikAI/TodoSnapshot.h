#pragma once

#include "AIConfiguration.h"
#include "Clock.h"
#include "TodoItem.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace zorvik {

/// The whole to-do list as `todos.json` holds it.
struct TodoSnapshot {
    /// In list order.
    QList<TodoItem> items;
    /// When the model last reconciled the list; set by the caller that saves it.
    std::optional<Instant> generatedAt;
    /// The configuration of that reconciliation; set by the caller that saves it.
    std::optional<AIConfiguration> configuration;
    /// The history revision of the activity store the list was made for.
    qint64 revision = 0;

    /// An empty list for `revision`.
    explicit TodoSnapshot(qint64 revision = 0) : revision(revision) {}

    /// `generatedAt` and `configuration` only when present.
    QJsonObject toJson() const;
    /// `items` and `revision` required. Throws JsonDecodeError.
    static TodoSnapshot fromJson(const QJsonObject& object);

    friend bool operator==(const TodoSnapshot&, const TodoSnapshot&) = default;
};

} // namespace zorvik
