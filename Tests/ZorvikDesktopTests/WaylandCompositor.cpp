#include "WaylandCompositor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorvik::test {

WaylandCompositor::WaylandCompositor()
    : m_socket(QStringLiteral("zorvik-wayland-%1").arg(QCoreApplication::applicationPid()))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

WaylandCompositor::~WaylandCompositor()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool WaylandCompositor::start(bool xwayland, int timeoutMs)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        m_error = QStringLiteral("weston is not installed (scripts/setup installs it)");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_process.setProcessEnvironment(environment);
    QStringList arguments { QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                            QStringLiteral("--width=1280"),        QStringLiteral("--height=800"),
                            QStringLiteral("--idle-time=0"),       QStringLiteral("--socket=") + m_socket };
    if (xwayland)
        arguments.append(QStringLiteral("--xwayland"));
    m_process.start(weston, arguments);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("weston did not start: ") + m_process.errorString();
        return false;
    }
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + m_socket;
    QDeadlineTimer deadline(timeoutMs);
    const QByteArray listening = "xserver listening on display ";
    while (!QFileInfo::exists(socket) || (xwayland && m_xDisplay.isEmpty())) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("weston did not come up: ") + QString::fromUtf8(m_output);
            return false;
        }
        m_process.waitForReadyRead(20);
        m_output += m_process.readAll();
        if (const qsizetype at = m_output.indexOf(listening); at >= 0) {
            const qsizetype end = m_output.indexOf('\n', at);
            if (end > at)
                m_xDisplay = m_output.mid(at + listening.size(), end - at - listening.size()).trimmed();
        }
    }
    // The shell's own clients (panel, background) map before test windows do.
    m_process.waitForFinished(500);
    return true;
}

QProcessEnvironment WaylandCompositor::clientEnvironment() const
{
    QProcessEnvironment environment;
    // A full path: clients with a runtime folder of their own still find it.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + m_socket);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return environment;
}

} // namespace zorvik::test
