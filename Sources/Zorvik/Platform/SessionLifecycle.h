#pragma once

#include "Platform/SessionSuspension.h"

#include <QObject>
#include <QSet>

namespace zorvik {

/// Sleep, lock and session switches. Lives on the main thread. Without a
/// session manager the session is never suspended.
class SessionLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SessionLifecycle() override = default;

    /// The suspensions in force now (read from the last signals, no round trip).
    virtual QSet<SessionSuspension> suspensions() const = 0;
    /// True while the screen is locked ("protected data unavailable").
    bool isLocked() const { return suspensions().contains(SessionSuspension::lockedSession); }
    /// False while another session has the console.
    bool isActive() const { return !suspensions().contains(SessionSuspension::inactiveSession); }

Q_SIGNALS:
    void suspended(zorvik::SessionSuspension suspension);
    void resumed(zorvik::SessionSuspension suspension);
};

} // namespace zorvik
