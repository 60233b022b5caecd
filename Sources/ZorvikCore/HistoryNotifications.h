#pragma once

#include <QObject>

namespace zorvik {

/// The process-wide "history changed" notice: the recording controller posts
/// it after each change to recorded history; the day and search states
/// observe it while their screen is active.
class HistoryNotifications final : public QObject {
    Q_OBJECT
public:
    /// The one notifier; it lives on the main thread.
    static HistoryNotifications& shared();

    /// Emits historyDidChange() on the main thread; callable from any thread.
    static void post();

Q_SIGNALS:
    void historyDidChange();

private:
    HistoryNotifications() = default;
};

} // namespace zorvik
