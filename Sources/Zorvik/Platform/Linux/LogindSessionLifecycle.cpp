#include "Platform/Linux/LogindSessionLifecycle.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QUuid>

#include <unistd.h>

namespace zorvik {

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

QDBusConnection busConnection(const std::optional<QString>& address, bool system, QString* name)
{
    if (!address)
        return system ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    *name = QStringLiteral("zorvik-lifecycle-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    return QDBusConnection::connectToBus(*address, *name);
}

} // namespace

LogindSessionLifecycle::LogindSessionLifecycle(std::optional<QString> systemBusAddress,
                                               std::optional<QString> sessionBusAddress, QObject* parent)
    : SessionLifecycle(parent)
    , m_system(busConnection(systemBusAddress, true, &m_systemName))
    , m_session(busConnection(sessionBusAddress, false, &m_sessionName))
{
    if (m_system.isConnected()) {
        m_system.connect(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                         SLOT(prepareForSleep(bool)));
        findSession();
    }
    if (m_session.isConnected()) {
        for (const QString& path : { QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver") })
            m_session.connect(screenSaver, path, screenSaver, QStringLiteral("ActiveChanged"), this,
                              SLOT(screenSaverActiveChanged(bool)));
        QDBusMessage ask = QDBusMessage::createMethodCall(screenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                          screenSaver, QStringLiteral("GetActive"));
        ask.setAutoStartService(false);
        auto* watcher = new QDBusPendingCallWatcher(m_session.asyncCall(ask, 2000), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<bool> reply = *call;
            if (reply.isValid() && reply.value())
                screenSaverActiveChanged(true);
            call->deleteLater();
        });
    }
}

LogindSessionLifecycle::~LogindSessionLifecycle()
{
    if (!m_systemName.isEmpty())
        QDBusConnection::disconnectFromBus(m_systemName);
    if (!m_sessionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_sessionName);
}

void LogindSessionLifecycle::findSession()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(login1, managerPath, managerInterface,
                                                      QStringLiteral("GetSessionByPID"));
    ask << quint32(::getpid());
    ask.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(ask, 2000), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        call->deleteLater();
        if (reply.isValid())
            watchSession(reply.value().path());
        else if (reply.error().type() != QDBusError::ServiceUnknown && reply.error().type() != QDBusError::NoReply)
            // A process outside any session (started by a service manager) still
            // belongs to the user's display session.
            watchSession(QStringLiteral("/org/freedesktop/login1/session/auto"));
    });
}

void LogindSessionLifecycle::watchSession(const QString& path)
{
    m_sessionPath = path;
    m_system.connect(login1, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                     SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    m_system.connect(login1, path, sessionInterface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    m_system.connect(login1, path, sessionInterface, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
    readSessionProperties();
}

void LogindSessionLifecycle::readSessionProperties()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(login1, m_sessionPath, propertiesInterface, QStringLiteral("GetAll"));
    ask << sessionInterface;
    ask.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(ask, 2000), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QVariantMap> reply = *call;
        call->deleteLater();
        if (reply.isValid())
            applySession(reply.value());
    });
}

void LogindSessionLifecycle::applySession(const QVariantMap& properties)
{
    if (const auto active = properties.constFind(QStringLiteral("Active")); active != properties.constEnd())
        set(SessionSuspension::inactiveSession, !active->toBool());
    if (const auto locked = properties.constFind(QStringLiteral("LockedHint")); locked != properties.constEnd()) {
        m_sessionLocked = locked->toBool();
        set(SessionSuspension::lockedSession, m_sessionLocked || m_screenSaverLocked);
    }
}

void LogindSessionLifecycle::prepareForSleep(bool sleeping)
{
    set(SessionSuspension::sleep, sleeping);
}

void LogindSessionLifecycle::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                      const QStringList& invalidated)
{
    if (interface != sessionInterface)
        return;
    applySession(changed);
    if (invalidated.contains(QStringLiteral("Active")) || invalidated.contains(QStringLiteral("LockedHint")))
        readSessionProperties();
}

void LogindSessionLifecycle::sessionLocked()
{
    m_sessionLocked = true;
    set(SessionSuspension::lockedSession, true);
}

void LogindSessionLifecycle::sessionUnlocked()
{
    m_sessionLocked = false;
    set(SessionSuspension::lockedSession, m_screenSaverLocked);
}

void LogindSessionLifecycle::screenSaverActiveChanged(bool active)
{
    m_screenSaverLocked = active;
    set(SessionSuspension::lockedSession, m_sessionLocked || m_screenSaverLocked);
}

void LogindSessionLifecycle::setDisplayAsleep(bool asleep)
{
    set(SessionSuspension::displayAsleep, asleep);
}

void LogindSessionLifecycle::set(SessionSuspension suspension, bool on)
{
    if (on == m_suspensions.contains(suspension))
        return;
    if (on) {
        m_suspensions.insert(suspension);
        Q_EMIT suspended(suspension);
    } else {
        m_suspensions.remove(suspension);
        Q_EMIT resumed(suspension);
    }
}

} // namespace zorvik
