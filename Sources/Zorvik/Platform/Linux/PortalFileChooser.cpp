#include "PortalFileChooser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

namespace zorvik {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
} // namespace

bool PortalFileChooser::saveFile(const QString& title, const QString& proposedName, const QString& folder,
                                 Completion completion)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The request's object path follows from the sender and the token: listen
    // there before asking, so that no quick answer is missed.
    const QString token = QStringLiteral("zorvik%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("%1/request/%2/%3").arg(portalPath, sender, token);
    auto* chooser = new PortalFileChooser(std::move(completion));
    bus.connect(portalService, requestPath, requestInterface, QStringLiteral("Response"), chooser,
                SLOT(response(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("SaveFile"));
    QVariantMap options { { QStringLiteral("handle_token"), token },
                          { QStringLiteral("current_name"), proposedName },
                          { QStringLiteral("modal"), true } };
    // A byte string ending in a NUL, as the portal takes file names.
    if (!folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), QFile::encodeName(folder) + '\0');
    call << QString() << title << options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus.disconnect(portalService, requestPath, requestInterface, QStringLiteral("Response"), chooser,
                       SLOT(response(uint, QVariantMap)));
        delete chooser;
        return false;
    }
    return true;
}

void PortalFileChooser::response(uint code, const QVariantMap& results)
{
    std::optional<QString> path;
    // 0: the user chose; 1: cancelled; 2: ended otherwise.
    if (code == 0) {
        const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
        if (!uris.isEmpty()) {
            const QUrl url(uris.first());
            if (url.isLocalFile())
                path = url.toLocalFile();
        }
    }
    QDBusConnection::sessionBus().disconnect(QString(), QString(), requestInterface, QStringLiteral("Response"), this,
                                             SLOT(response(uint, QVariantMap)));
    const Completion completion = std::move(m_completion);
    deleteLater();
    if (completion)
        completion(path);
}

} // namespace zorvik
