#pragma once

#include "TodoItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace zorvik {

/// What the to-do card reads of the to-do suggestions service and asks of it.
/// The service implements it (or an adapter over it does) and emits
/// `changed` whenever any of the values below changes.
class TodoSuggestionsSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<TodoItem> items() const = 0;
    virtual bool needsConfiguration() const = 0;
    virtual bool isLoading() const = 0;
    virtual std::optional<QString> failureSummary() const = 0;
    virtual std::optional<QString> completionError() const = 0;
    virtual std::optional<QString> errorMessage() const = 0;

    /// Refreshes the list for the day of `now`; `force` ignores the refresh interval.
    virtual void refresh(double now, bool force) = 0;
    virtual void toggleCompletion(const QUuid& id) = 0;

Q_SIGNALS:
    void changed();
};

} // namespace zorvik
