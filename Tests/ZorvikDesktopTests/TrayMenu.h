#pragma once

// The tray item that the app registers with the session's StatusNotifierWatcher,
// and the menu it exports over D-Bus (com.canonical.dbusmenu), as a tray host
// reads and clicks them.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <optional>

namespace zorvik::test {

/// The bus name of the tray item that process `pid` registered, once it has
/// (empty when it has not within `milliseconds`).
inline QString trayItemOf(qint64 pid, int milliseconds = 10000)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QElapsedTimer clock;
    clock.start();
    while (true) {
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
        for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
            const QString service = item.section(QLatin1Char('/'), 0, 0);
            const QDBusReply<uint> owner = bus.interface()->servicePid(service);
            if (owner.isValid() && qint64(owner.value()) == pid)
                return service;
        }
        if (clock.elapsed() > milliseconds)
            return {};
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(30);
    }
}

/// One entry of the exported menu's top level.
struct TrayMenuEntry {
    int id = 0;
    QVariantMap properties;
};

/// The top level of the tray item's exported menu after AboutToShow; nothing
/// when the item does not answer (`error` then says why).
inline std::optional<QList<TrayMenuEntry>> trayMenuEntries(const QString& service, QString* error = nullptr)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto call = [&](const QString& method) {
        return QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                              QStringLiteral("com.canonical.dbusmenu"), method);
    };
    QDBusMessage aboutToShow = call(QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    bus.call(aboutToShow, QDBus::Block, 5000);
    QDBusMessage layout = call(QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = bus.call(layout, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        if (error)
            *error = reply.errorMessage();
        return std::nullopt;
    }
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    int id = 0;
    QVariantMap properties;
    QVariantList children;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        children.append(child.variant());
    }
    root.endArray();
    root.endStructure();
    QList<TrayMenuEntry> entries;
    for (const QVariant& value : children) {
        const QDBusArgument item = value.value<QDBusArgument>();
        TrayMenuEntry entry;
        item.beginStructure();
        item >> entry.id >> entry.properties;
        item.beginArray();
        while (!item.atEnd()) {
            QDBusVariant ignored;
            item >> ignored;
        }
        item.endArray();
        item.endStructure();
        entries.append(entry);
    }
    return entries;
}

/// The icon images the tray item hands a tray host (its IconPixmap property:
/// each image as width, height and ARGB32 pixels in network byte order).
inline QList<QImage> trayIconPixmaps(const QString& service)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("IconPixmap");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    QList<QImage> images;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return images;
    const QDBusArgument list = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        list.beginStructure();
        list >> width >> height >> bytes;
        list.endStructure();
        if (width <= 0 || height <= 0 || bytes.size() != width * height * 4)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uchar* p = data + (y * width + x) * 4;
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        images.append(image);
    }
    list.endArray();
    return images;
}

/// Clicks entry `id` of the tray item's exported menu, as a tray host does.
inline bool clickTrayMenuEntry(const QString& service, int id)
{
    QDBusMessage event = QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                                        QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("Event"));
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    return QDBusConnection::sessionBus().call(event, QDBus::Block, 5000).type() != QDBusMessage::ErrorMessage;
}

} // namespace zorvik::test
