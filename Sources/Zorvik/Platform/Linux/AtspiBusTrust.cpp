#include "Platform/Linux/AtspiBusTrust.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QUuid>

namespace zorvik {

namespace {

const QString a11yBus = QStringLiteral("org.a11y.Bus");
const QString a11yPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QDBusConnection busConnection(const std::optional<QString>& address, QString* name)
{
    if (!address)
        return QDBusConnection::sessionBus();
    *name = QStringLiteral("zorvik-a11y-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    return QDBusConnection::connectToBus(*address, *name);
}

} // namespace

AtspiBusTrust::AtspiBusTrust(std::optional<QString> sessionBusAddress, QObject* parent)
    : AccessibilityTrust(parent)
    , m_bus(busConnection(sessionBusAddress, &m_connectionName))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(a11yBus, a11yPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    m_watcher = new QDBusServiceWatcher(a11yBus, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    QObject::connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString&, const QString& newOwner) {
                         if (newOwner.isEmpty())
                             setTrusted(false);
                         else
                             refresh();
                     });
    refresh();
}

AtspiBusTrust::~AtspiBusTrust()
{
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

void AtspiBusTrust::refresh()
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage ask = QDBusMessage::createMethodCall(a11yBus, a11yPath, propertiesInterface, QStringLiteral("Get"));
    ask << statusInterface << QStringLiteral("IsEnabled");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, 5000), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        call->deleteLater();
        setTrusted(reply.isValid() && reply.value().variant().toBool());
    });
}

void AtspiBusTrust::requestTrust()
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage set = QDBusMessage::createMethodCall(a11yBus, a11yPath, propertiesInterface, QStringLiteral("Set"));
    set << statusInterface << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(set, 5000), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        refresh();
    });
}

void AtspiBusTrust::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != statusInterface)
        return;
    if (const auto enabled = changed.constFind(QStringLiteral("IsEnabled")); enabled != changed.constEnd())
        setTrusted(enabled->toBool());
    else if (invalidated.contains(QStringLiteral("IsEnabled")))
        refresh();
}

void AtspiBusTrust::setTrusted(bool trusted)
{
    if (trusted == m_trusted)
        return;
    m_trusted = trusted;
    Q_EMIT trustChanged(trusted);
}

} // namespace zorvik
