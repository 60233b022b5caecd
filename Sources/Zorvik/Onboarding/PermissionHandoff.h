#pragma once

#include "Clock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace zorvik {

/// Takes the user from a permission step to the grant and back. On this
/// desktop the accessibility step's grant is the session's accessibility
/// switch: `begin` asks for it (the user pressed the step's button), then the
/// hand-off polls the trust state every half second until it holds and calls
/// back once. There is no settings window to point at, so no hint panel and no
/// card flight. A hand-off that asked and still waits after more than 12 s is
/// overdue: the step offers a relaunch instead.
class PermissionHandoff final : public QObject {
    Q_OBJECT
public:
    enum class Kind { accessibility, screenRecording };

    /// Where the permission is read and asked for.
    struct Source {
        /// Whether the permission holds now (no prompt).
        std::function<bool()> isGranted;
        /// Asks for it (the user's own action); true when the request went out.
        std::function<bool()> request;
    };

    static constexpr int pollIntervalMS = 500;
    static constexpr double overdueAfter = 12;

    PermissionHandoff(Kind kind, Source source, std::shared_ptr<const Clock> clock, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    /// Starts (or restarts) the wait; `onGranted` replaces any earlier callback.
    void begin(std::function<void()> onGranted);
    /// Ends the wait without calling back; safe at any time.
    void stop();

    /// Waiting for the grant.
    bool isWaiting() const { return m_pollTimer.isActive(); }
    bool hasOpenedSettings() const { return m_hasOpenedSettings; }
    Instant beganAt() const { return m_beganAt; }
    /// Waiting, asked, and strictly more than 12 s since the last begin.
    bool isOverdue() const;
    bool isGranted() const { return m_source.isGranted && m_source.isGranted(); }

    /// The command line that starts a new copy of `executable` once the
    /// process `pid` has exited.
    static QStringList relaunchArguments(const QString& executable, qint64 pid);
    /// Starts a new copy of the app after this one has exited, and quits; when
    /// the new copy cannot be started, it does not quit.
    static void relaunch();

private:
    void poll();

    Kind m_kind;
    Source m_source;
    std::shared_ptr<const Clock> m_clock;
    QTimer m_pollTimer;
    std::function<void()> m_onGranted;
    Instant m_beganAt = 0;
    bool m_hasOpenedSettings = false;
};

} // namespace zorvik
