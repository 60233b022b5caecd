#include "Onboarding/PermissionHandoff.h"

#include <QCoreApplication>
#include <QProcess>

namespace zorvik {

PermissionHandoff::PermissionHandoff(Kind kind, Source source, std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent), m_kind(kind), m_source(std::move(source)), m_clock(std::move(clock))
{
    m_beganAt = m_clock->now();
    m_pollTimer.setInterval(pollIntervalMS);
    connect(&m_pollTimer, &QTimer::timeout, this, &PermissionHandoff::poll);
}

void PermissionHandoff::begin(std::function<void()> onGranted)
{
    stop();
    m_beganAt = m_clock->now();
    m_onGranted = std::move(onGranted);
    // Nothing to ask for when the permission already holds: the first poll reports it.
    if (isGranted())
        m_hasOpenedSettings = false;
    else
        m_hasOpenedSettings = m_source.request ? m_source.request() : false;
    m_pollTimer.start();
}

void PermissionHandoff::stop()
{
    m_pollTimer.stop();
    m_onGranted = nullptr;
}

bool PermissionHandoff::isOverdue() const
{
    return isWaiting() && m_hasOpenedSettings && m_clock->now() - m_beganAt > overdueAfter;
}

void PermissionHandoff::poll()
{
    if (!isGranted())
        return;
    std::function<void()> granted = m_onGranted;
    stop();
    if (granted)
        granted();
}

QStringList PermissionHandoff::relaunchArguments(const QString& executable, qint64 pid)
{
    // The new copy starts only once the old one is gone: a copy started while
    // the old one still drains its writes would hand over to it and quit.
    return { QStringLiteral("-c"),
             QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; exec \"$0\""), executable,
             QString::number(pid) };
}

void PermissionHandoff::relaunch()
{
    // Quitting without a new copy on its way would leave the user with no app:
    // when the start fails, the app stays and the step stays on screen.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), relaunchArguments(QCoreApplication::applicationFilePath(),
                                                                              QCoreApplication::applicationPid())))
        return;
    QCoreApplication::quit();
}

} // namespace zorvik
