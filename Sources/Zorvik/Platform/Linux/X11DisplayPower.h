#pragma once

#include <QByteArray>
#include <QObject>

#include <optional>

struct xcb_connection_t;
class QSocketNotifier;

namespace zorvik {

/// Whether the X display is dark, over its own X connection and from the X
/// server's own notifications (no polling): the DPMS power level where the
/// server reports its changes (DPMS 1.2), and the server's screen saver
/// blanking the screen. Main thread.
class X11DisplayPower final : public QObject {
    Q_OBJECT
public:
    /// Connects to `display` (the DISPLAY variable when empty).
    explicit X11DisplayPower(const QByteArray& display = QByteArray(), QObject* parent = nullptr);
    ~X11DisplayPower() override;

    /// Whether either source could be watched.
    bool isAvailable() const { return m_connection && (m_dpmsEvents || m_screenSaverEvent); }
    /// The monitor is in standby, suspend or off, or the screen saver blanks the screen.
    bool isAsleep() const { return m_powerOff || m_blanked; }

Q_SIGNALS:
    void asleepChanged(bool asleep);

private:
    void processEvents();
    void setupDPMS();
    void setupScreenSaver();
    void update(std::optional<bool> powerOff, std::optional<bool> blanked);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
    quint8 m_dpmsOpcode = 0;
    bool m_dpmsEvents = false;
    quint8 m_screenSaverEvent = 0;
    bool m_powerOff = false;
    bool m_blanked = false;
};

} // namespace zorvik
