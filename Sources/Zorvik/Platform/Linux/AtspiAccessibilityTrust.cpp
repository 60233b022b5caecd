#include "Platform/AccessibilityTrust.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QString>

namespace zorvik {

namespace {
constexpr int kCallTimeoutMS = 1000;
const char* const kBusService = "org.a11y.Bus";
const char* const kBusPath = "/org/a11y/bus";
} // namespace

// Trusted means what the recorder needs: the accessibility bus answers on the
// session bus, accessibility is switched on (org.a11y.Status.IsEnabled), and
// the bus it names can be reached.
bool AccessibilityTrust::isProcessTrusted()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;

    QDBusMessage get = QDBusMessage::createMethodCall(QLatin1String(kBusService), QLatin1String(kBusPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage enabled = session.call(get, QDBus::Block, kCallTimeoutMS);
    if (enabled.type() != QDBusMessage::ReplyMessage || enabled.arguments().isEmpty())
        return false;
    if (!qvariant_cast<QDBusVariant>(enabled.arguments().constFirst()).variant().toBool())
        return false;

    const QDBusMessage address = session.call(
        QDBusMessage::createMethodCall(QLatin1String(kBusService), QLatin1String(kBusPath),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, kCallTimeoutMS);
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
        return false;
    const QString busAddress = address.arguments().constFirst().toString();
    if (busAddress.isEmpty())
        return false;

    const QString name = QStringLiteral("zorvik-a11y-trust");
    bool reachable = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, name);
        reachable = bus.isConnected();
    }
    QDBusConnection::disconnectFromBus(name);
    return reachable;
}

} // namespace zorvik
