#pragma once

#include "Platform/ActiveWindowWatcher.h"

#include <QDBusConnection>
#include <QTimer>

#include <memory>
#include <optional>

class QDBusMessage;

namespace zorvik {

/// The active window of a Wayland session, from the accessibility bus alone:
/// the toolkits report their own window activation there whatever the display
/// server. The window in front is the top-level window of the last
/// window:activate or state-changed:active event, until it is deactivated or
/// its application leaves the bus; at start and after every change of the
/// registry's applications while none is known, a bounded search asks the
/// applications which of their windows holds state ACTIVE. Windows of X11
/// programs (XWayland) keep the X11 path when `x11` is given: while that
/// display names an active window, it is the one in front (its process's own
/// accessible window agrees with it), unless a newer activation on the bus
/// says otherwise. Windows carry no title: it is the window element's name,
/// read where it is needed (some toolkits do not announce it changing).
/// Programs that expose no accessibility tree cannot be seen at all.
class AtspiActiveWindowWatcher final : public ActiveWindowWatcher {
    Q_OBJECT
public:
    explicit AtspiActiveWindowWatcher(std::shared_ptr<ActiveWindowWatcher> x11 = nullptr, QObject* parent = nullptr);
    ~AtspiActiveWindowWatcher() override;

    bool isAvailable() const override;
    std::optional<WindowInfo> activeWindow() const override;
    /// Only the active window: the bus does not tell the stacking of the others.
    QList<WindowInfo> windows() const override;
    /// No window is active on the bus nor on the X11 display: whatever has
    /// the front shows no accessibility tree (or is the desktop itself).
    bool isFrontUnseen() const override { return isAvailable() && !activeWindow(); }

    /// How long a deactivation waits for the next activation before it says
    /// that no window is active (switching windows is two events, from two
    /// programs; on a busy machine the second can come well after 100 ms).
    static constexpr int deactivationDelayMs = 300;

    class Tracker;

private Q_SLOTS:
    void registryChanged(const QDBusMessage& message);

private:
    void connectRegistry();
    void frameActivated(const WindowInfo& window);
    void frameDeactivated(quint32 id);
    void frameRenamed(quint32 id);

    std::shared_ptr<ActiveWindowWatcher> m_x11;
    std::shared_ptr<Tracker> m_tracker;
    std::optional<WindowInfo> m_frame;
    quint64 m_frameSequence = 0;
    quint64 m_x11Sequence = 0;
    quint64 m_sequence = 0;
    QTimer m_deactivation;
    QString m_registryConnection;
};

} // namespace zorvik
