#include "Platform/Linux/PortalScreenshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace zorvik::PortalScreenshot {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Pictures larger than this are not read (a screen of 16K × 8K is well within it).
constexpr qint64 maximumFileBytes = qint64(512) * 1024 * 1024;

/// Receives one Response signal of a portal request.
class ResponseCatcher : public QObject {
    Q_OBJECT
public:
    std::optional<uint> response;
    QVariantMap results;
    QEventLoop loop;

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap& values)
    {
        response = code;
        results = values;
        loop.quit();
    }
};

} // namespace

bool isOffered(int timeoutMs)
{
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << screenshotInterface << QStringLiteral("version");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

Result take(int timeoutMs)
{
    // A connection of this thread's own, so the answer is delivered here.
    const QString name = QStringLiteral("zorvik-portal-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    Result result;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (!bus.isConnected())
            return result;
        const QString token = QStringLiteral("zorvik%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        QString sender = bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        ResponseCatcher catcher;
        // Listening before asking: the answer may come before the call returns.
        bus.connect(portalService, request, requestInterface, QStringLiteral("Response"), &catcher,
                    SLOT(onResponse(uint, QVariantMap)));
        QDBusMessage call
            = QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface, QStringLiteral("Screenshot"));
        call << QString() << QVariantMap { { QStringLiteral("handle_token"), token },
                                           { QStringLiteral("interactive"), false } };
        const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            QDBusConnection::disconnectFromBus(name);
            return result;
        }
        if (!catcher.response) {
            QTimer::singleShot(timeoutMs, &catcher.loop, &QEventLoop::quit);
            catcher.loop.exec();
        }
        if (!catcher.response) {
            // Nobody answered in time: a dialog is waiting for the user.
            bus.call(QDBusMessage::createMethodCall(portalService, request, requestInterface, QStringLiteral("Close")),
                     QDBus::NoBlock);
            result.outcome = Outcome::refused;
        } else if (*catcher.response != 0) {
            result.outcome = Outcome::refused;
        } else {
            const QUrl uri(catcher.results.value(QStringLiteral("uri")).toString());
            QFile file(uri.isLocalFile() ? uri.toLocalFile() : QString());
            QImage image;
            if (uri.isLocalFile() && file.open(QIODevice::ReadOnly) && file.size() <= maximumFileBytes)
                image.loadFromData(file.readAll());
            // The portal saved the picture of the whole screen for this request
            // alone (often among the user's pictures): it goes once read.
            if (uri.isLocalFile())
                file.remove();
            result.outcome = image.isNull() ? Outcome::unavailable : Outcome::taken;
            if (!image.isNull())
                result.image = std::move(image);
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return result;
}

} // namespace zorvik::PortalScreenshot

#include "PortalScreenshot.moc"
