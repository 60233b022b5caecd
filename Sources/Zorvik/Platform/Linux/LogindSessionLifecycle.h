#pragma once

#include "Platform/SessionLifecycle.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zorvik {

/// Sleep, lock and session switches from logind over D-Bus (PrepareForSleep of
/// the manager; Active and LockedHint of this process's session), with the
/// screen saver's ActiveChanged on the session bus as the lock signal where
/// logind has none. Every call is asynchronous. Without logind (minimal
/// sessions, tests) the session is never suspended.
class LogindSessionLifecycle final : public SessionLifecycle {
    Q_OBJECT
public:
    /// `systemBusAddress` and `sessionBusAddress` replace the system and session
    /// buses (tests run stand-ins on a private bus).
    explicit LogindSessionLifecycle(std::optional<QString> systemBusAddress = std::nullopt,
                                    std::optional<QString> sessionBusAddress = std::nullopt,
                                    QObject* parent = nullptr);
    ~LogindSessionLifecycle() override;

    QSet<SessionSuspension> suspensions() const override { return m_suspensions; }

public Q_SLOTS:
    /// The display went dark or came back (the display server tells, not logind).
    void setDisplayAsleep(bool asleep);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void sessionLocked();
    void sessionUnlocked();
    void screenSaverActiveChanged(bool active);

private:
    void findSession();
    void watchSession(const QString& path);
    void readSessionProperties();
    void applySession(const QVariantMap& properties);
    void set(SessionSuspension suspension, bool on);

    // The names first: the connections' initialisers fill them.
    QString m_systemName;
    QString m_sessionName;
    QDBusConnection m_system;
    QDBusConnection m_session;
    QString m_sessionPath;
    bool m_screenSaverLocked = false;
    bool m_sessionLocked = false;
    QSet<SessionSuspension> m_suspensions;
};

} // namespace zorvik
