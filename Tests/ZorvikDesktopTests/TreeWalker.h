#pragma once

// A screen reader's review mode as a second client of the accessibility bus:
// on a thread and a bus connection of its own, it walks the whole tree of one
// process again and again and reads every element it meets (name, role,
// states, attributes, extents, text, actions, value), as a review mode does,
// while the test drives the program through libatspi on the AT-SPI thread.
// It speaks the AT-SPI protocol over QtDBus, so it shares nothing with
// libatspi, which is not thread-safe.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <thread>

namespace zorvik::test {

class AccessibilityTreeWalker {
public:
    /// Starts walking the tree of process `pid`, once it is on the bus.
    explicit AccessibilityTreeWalker(qint64 pid) : m_pid(pid), m_thread([this] { run(); }) {}
    ~AccessibilityTreeWalker()
    {
        m_stop.store(true);
        m_thread.join();
    }
    AccessibilityTreeWalker(const AccessibilityTreeWalker&) = delete;
    AccessibilityTreeWalker& operator=(const AccessibilityTreeWalker&) = delete;

    /// Whole walks of the tree finished so far.
    int rounds() const { return m_rounds.load(); }
    /// Elements read in the last whole walk.
    int elements() const { return m_elements.load(); }

private:
    using Reference = QPair<QString, QString>; // bus name, object path

    static constexpr int kTimeout = 3000;
    static constexpr int kMostElements = 5000;

    void run()
    {
        const QString name = QStringLiteral("zorvik-tree-walker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                              QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
            const QDBusMessage address = QDBusConnection::sessionBus().call(ask, QDBus::Block, kTimeout);
            if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
                return;
            QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().first().toString(), name);
            while (!m_stop.load() && bus.isConnected()) {
                const Reference root = application(bus);
                if (root.first.isEmpty()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                const int read = walk(bus, root);
                if (read > 0) {
                    m_elements.store(read);
                    m_rounds.fetch_add(1);
                }
            }
        }
        QDBusConnection::disconnectFromBus(name);
    }

    QDBusMessage call(QDBusConnection& bus, const Reference& at, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(at.first, at.second, interface, method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, kTimeout);
    }

    QDBusMessage property(QDBusConnection& bus, const Reference& at, const QString& interface, const QString& name) const
    {
        return call(bus, at, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                    { interface, name });
    }

    static QList<Reference> references(const QDBusMessage& reply)
    {
        QList<Reference> result;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return result;
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        if (list.currentType() != QDBusArgument::ArrayType)
            return result;
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            result.append({ service, path.path() });
        }
        list.endArray();
        return result;
    }

    /// The root of the process's tree, from the registry's list of applications.
    Reference application(QDBusConnection& bus) const
    {
        const Reference registry { QStringLiteral("org.a11y.atspi.Registry"),
                                   QStringLiteral("/org/a11y/atspi/accessible/root") };
        for (const Reference& candidate :
             references(call(bus, registry, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")))) {
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
            ask << candidate.first;
            const QDBusMessage pid = bus.call(ask, QDBus::Block, kTimeout);
            if (pid.type() == QDBusMessage::ReplyMessage && !pid.arguments().isEmpty()
                && qint64(pid.arguments().first().toUInt()) == m_pid)
                return candidate;
        }
        return {};
    }

    /// One walk from `root`, breadth first; the number of elements read.
    int walk(QDBusConnection& bus, const Reference& root)
    {
        const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
        QList<Reference> pending { root };
        QSet<Reference> seen;
        int read = 0;
        while (!pending.isEmpty() && read < kMostElements && !m_stop.load()) {
            const Reference element = pending.takeFirst();
            if (seen.contains(element))
                continue;
            seen.insert(element);
            ++read;
            property(bus, element, accessible, QStringLiteral("Name"));
            property(bus, element, accessible, QStringLiteral("Description"));
            property(bus, element, accessible, QStringLiteral("Parent"));
            property(bus, element, accessible, QStringLiteral("ChildCount"));
            call(bus, element, accessible, QStringLiteral("GetRole"));
            call(bus, element, accessible, QStringLiteral("GetState"));
            call(bus, element, accessible, QStringLiteral("GetAttributes"));
            call(bus, element, accessible, QStringLiteral("GetIndexInParent"));
            const QDBusMessage interfaces = call(bus, element, accessible, QStringLiteral("GetInterfaces"));
            const QStringList offered = interfaces.type() == QDBusMessage::ReplyMessage && !interfaces.arguments().isEmpty()
                ? interfaces.arguments().first().toStringList()
                : QStringList();
            if (offered.contains(QStringLiteral("org.a11y.atspi.Component")))
                call(bus, element, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                     { QVariant::fromValue(0u) });
            if (offered.contains(QStringLiteral("org.a11y.atspi.Text")))
                call(bus, element, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), { 0, -1 });
            if (offered.contains(QStringLiteral("org.a11y.atspi.Action")))
                call(bus, element, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
            if (offered.contains(QStringLiteral("org.a11y.atspi.Value")))
                property(bus, element, QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"));
            pending.append(references(call(bus, element, accessible, QStringLiteral("GetChildren"))));
        }
        return read;
    }

    const qint64 m_pid;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_rounds { 0 };
    std::atomic<int> m_elements { 0 };
    std::thread m_thread;
};

} // namespace zorvik::test
