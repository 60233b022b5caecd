// zorvik-tray-watcher: a stand-in StatusNotifierWatcher for the private desktop session.
//
// It owns org.kde.StatusNotifierWatcher on the session bus, object /StatusNotifierWatcher,
// and reports a registered host, so Qt's tray icon takes the StatusNotifierItem path.
// Items are tracked as a desktop's watcher tracks them:
//   - RegisterStatusNotifierItem("<bus name>") records "<bus name>/StatusNotifierItem";
//   - RegisterStatusNotifierItem("/some/path") records "<caller's unique name>/some/path";
// and an item is dropped (StatusNotifierItemUnregistered) when its bus name loses its owner.
// Nothing is drawn: the watcher is the host, for tests that inspect the items over D-Bus.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>

#include <cstdio>

namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");

class StatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit StatusNotifierWatcher(const QDBusConnection& bus)
    {
        m_owners.setConnection(bus);
        m_owners.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(&m_owners, &QDBusServiceWatcher::serviceUnregistered, this, &StatusNotifierWatcher::ownerGone);
    }

    QStringList registeredItems() const { return m_items; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& serviceOrPath)
    {
        const QString sender = message().service();
        QString service = serviceOrPath;
        QString path = kItemPath;
        if (serviceOrPath.startsWith(QLatin1Char('/'))) {
            service = sender;
            path = serviceOrPath;
        }
        const QString item = service + path;
        if (m_items.contains(item))
            return;
        m_items.append(item);
        m_owners.addWatchedService(service);
        Q_EMIT StatusNotifierItemRegistered(item);
    }

    void RegisterStatusNotifierHost(const QString&) { Q_EMIT StatusNotifierHostRegistered(); }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    void ownerGone(const QString& service)
    {
        m_owners.removeWatchedService(service);
        const QString prefix = service + QLatin1Char('/');
        for (qsizetype index = m_items.size() - 1; index >= 0; --index) {
            if (m_items.at(index).startsWith(prefix)) {
                const QString item = m_items.takeAt(index);
                Q_EMIT StatusNotifierItemUnregistered(item);
            }
        }
    }

    QStringList m_items;
    QDBusServiceWatcher m_owners;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "zorvik-tray-watcher: no session bus\n");
        return 1;
    }
    StatusNotifierWatcher watcher(bus);
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                | QDBusConnection::ExportAllProperties)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "zorvik-tray-watcher: cannot own org.kde.StatusNotifierWatcher\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "TrayWatcher.moc"
