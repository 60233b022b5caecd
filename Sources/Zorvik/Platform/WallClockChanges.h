#pragma once

#include <QObject>

namespace zorvik {

/// Tells when wall-clock time moved under the app's timers, which count on
/// the monotonic clock: the clock was set, the machine woke from sleep, or
/// the system time zone changed. Whoever waits for a time of day arms its
/// timer again on `changed`. Main thread.
class WallClockChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WallClockChanges() override = default;

    /// The desktop's watcher, made on first use.
    static WallClockChanges& shared();

Q_SIGNALS:
    void changed();
};

} // namespace zorvik
