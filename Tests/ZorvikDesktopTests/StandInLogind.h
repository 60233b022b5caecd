#pragma once

// A stand-in logind on the session bus: the manager and one session, for the
// programs pointed at it as their system bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zorvik::test {

class StandInLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(bool LockedHint READ lockedHint)
public:
    bool active() const { return true; }
    bool lockedHint() const { return false; }
};

class StandInLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public Q_SLOTS:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/c1")); }
};

/// Takes org.freedesktop.login1 on a session bus connection of its own named
/// `connection`; gives the name up and closes the connection when it ends,
/// whether or not the test got that far.
class StandInLogind {
public:
    explicit StandInLogind(const QString& connection)
        : m_connection(connection)
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection))
    {
        m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_manager,
                                            QDBusConnection::ExportAllSlots)
            && m_bus.registerObject(sessionPath(), &m_session, QDBusConnection::ExportAllProperties)
            && m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~StandInLogind()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        QDBusConnection::disconnectFromBus(m_connection);
    }
    StandInLogind(const StandInLogind&) = delete;
    StandInLogind& operator=(const StandInLogind&) = delete;

    /// Whether the objects and the name are on the bus.
    bool isRegistered() const { return m_registered; }
    static QString sessionPath() { return QStringLiteral("/org/freedesktop/login1/session/c1"); }

    /// The manager's PrepareForSleep signal.
    void prepareForSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        m_bus.send(signal);
    }
    /// The session's PropertiesChanged signal with `properties`.
    void changeSession(const QVariantMap& properties)
    {
        QDBusMessage signal = QDBusMessage::createSignal(sessionPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.freedesktop.login1.Session") << properties << QStringList();
        m_bus.send(signal);
    }

private:
    QString m_connection;
    QDBusConnection m_bus;
    StandInLogindManager m_manager;
    StandInLogindSession m_session;
    bool m_registered = false;
};

} // namespace zorvik::test
