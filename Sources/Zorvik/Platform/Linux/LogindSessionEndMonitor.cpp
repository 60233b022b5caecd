#include "Platform/Linux/LogindSessionEndMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zorvik {

namespace {
const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";
} // namespace

std::unique_ptr<SessionEndMonitor> SessionEndMonitor::make()
{
    return std::make_unique<LogindSessionEndMonitor>();
}

void LogindSessionEndMonitor::start(bool holdShutdown)
{
    if (m_started)
        return;
    m_started = true;
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return;
    system.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kManager),
                   QStringLiteral("PrepareForShutdown"), this, SLOT(prepareForShutdown(bool)));
    if (!holdShutdown)
        return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                          QLatin1String(kManager), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("shutdown") << QStringLiteral("Zorvik")
            << QStringLiteral("Saving the recorded history") << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(system.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        if (reply.isValid())
            m_inhibitor = reply.value();
        call->deleteLater();
    });
}

void LogindSessionEndMonitor::prepareForShutdown(bool starting)
{
    if (starting)
        Q_EMIT sessionEnding();
}

} // namespace zorvik
