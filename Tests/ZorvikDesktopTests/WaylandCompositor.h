#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace zorvik::test {

/// A Wayland compositor (weston) inside the desktop session, sharing its
/// session and accessibility buses. It runs as a client of the session's X
/// server: weston's headless back end has no seat, so nothing on it can ever
/// be activated, while its X11 back end takes its seat from the X server and
/// activates each newly mapped window, and the next one when the active
/// window closes, as a desktop does. Stopped by the destructor.
class WaylandCompositor {
public:
    WaylandCompositor();
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    /// Starts weston and waits until it accepts clients; with `xwayland`, also
    /// its X server for X11 programs (XWayland) and until that listens.
    bool start(bool xwayland = false, int timeoutMs = 15000);
    /// XWayland's display (":4"), once started with it.
    QByteArray xDisplay() const { return m_xDisplay; }
    /// What a client needs to run on this compositor: WAYLAND_DISPLAY, the
    /// toolkits' Wayland back ends and a Wayland session type.
    QProcessEnvironment clientEnvironment() const;
    QString errorString() const { return m_error; }

private:
    QString m_socket;
    QProcess m_process;
    QString m_error;
    QByteArray m_output;
    QByteArray m_xDisplay;
};

} // namespace zorvik::test
