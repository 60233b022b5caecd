#pragma once

#include "Platform/AccessibilityTrust.h"

#include <QDBusConnection>
#include <QVariantMap>

#include <optional>

class QDBusServiceWatcher;

namespace zorvik {

/// Accessibility trust on an AT-SPI desktop: the accessibility bus launcher
/// (org.a11y.Bus) answers on the session bus and its org.a11y.Status says
/// IsEnabled. Kept current by the launcher's property changes and owner
/// changes; every call is asynchronous.
class AtspiBusTrust final : public AccessibilityTrust {
    Q_OBJECT
public:
    /// `sessionBusAddress` replaces the session bus (tests).
    explicit AtspiBusTrust(std::optional<QString> sessionBusAddress = std::nullopt, QObject* parent = nullptr);
    ~AtspiBusTrust() override;

    bool isTrusted() const override { return m_trusted; }
    /// Sets IsEnabled; toolkits then bring up their accessibility bridges.
    /// Does nothing without a session bus.
    void requestTrust() override;
    /// The session bus answered: requests can go out.
    bool isConnected() const { return m_bus.isConnected(); }
    /// Reads IsEnabled again (the launcher is started when it is not running).
    void refresh();

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void setTrusted(bool trusted);

    // The name first: the connection's initialiser fills it.
    QString m_connectionName;
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_trusted = false;
};

} // namespace zorvik
