#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace zorvik::test {

/// The session keyring (gnome-keyring) as the desktop tests steer it.
namespace keyring {

inline const QString secrets = QStringLiteral("org.freedesktop.secrets");
inline const QString root = QStringLiteral("/org/freedesktop/secrets");
inline const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
/// gnome-keyring's own interface for creating and unlocking a collection
/// with a known password, without a prompt.
inline const QString keyringInterface = QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface");

inline QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(secrets, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

inline QVariant objectPaths(const QList<QDBusObjectPath>& paths)
{
    QDBusArgument argument;
    argument.beginArray(qMetaTypeId<QDBusObjectPath>());
    for (const QDBusObjectPath& path : paths)
        argument << path;
    argument.endArray();
    return QVariant::fromValue(argument);
}

/// A throw-away collection with a known password that stands in as the
/// session's default keyring for the length of a test.
class TemporaryDefaultCollection {
public:
    TemporaryDefaultCollection()
    {
        const QDBusMessage opened = call(root, serviceInterface, QStringLiteral("OpenSession"),
                                         { QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString())) });
        if (opened.type() != QDBusMessage::ReplyMessage)
            return;
        m_session = qdbus_cast<QDBusObjectPath>(opened.arguments().at(1));
        const QDBusMessage previous =
            call(root, serviceInterface, QStringLiteral("ReadAlias"), { QStringLiteral("default") });
        if (previous.type() == QDBusMessage::ReplyMessage)
            m_previousDefault = qdbus_cast<QDBusObjectPath>(previous.arguments().at(0));
        QVariantMap properties;
        properties.insert(QStringLiteral("org.freedesktop.Secret.Collection.Label"),
                          QStringLiteral("Zorvik test %1").arg(QUuid::createUuid().toString(QUuid::Id128)));
        const QDBusMessage created =
            call(root, keyringInterface, QStringLiteral("CreateWithMasterPassword"), { properties, master() });
        if (created.type() != QDBusMessage::ReplyMessage)
            return;
        m_collection = qdbus_cast<QDBusObjectPath>(created.arguments().at(0));
        const QDBusMessage aliased =
            call(root, serviceInterface, QStringLiteral("SetAlias"),
                 { QStringLiteral("default"), QVariant::fromValue(m_collection) });
        m_ready = aliased.type() == QDBusMessage::ReplyMessage;
    }
    ~TemporaryDefaultCollection()
    {
        if (!m_previousDefault.path().isEmpty() && m_previousDefault.path() != QStringLiteral("/"))
            call(root, serviceInterface, QStringLiteral("SetAlias"),
                 { QStringLiteral("default"), QVariant::fromValue(m_previousDefault) });
        if (!m_collection.path().isEmpty()) {
            unlock();
            call(m_collection.path(), QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Delete"),
                 {});
        }
    }

    bool isReady() const { return m_ready; }
    bool lock() const
    {
        const QDBusMessage reply =
            call(root, serviceInterface, QStringLiteral("Lock"), { objectPaths({ m_collection }) });
        return reply.type() == QDBusMessage::ReplyMessage && isLocked();
    }
    bool unlock() const
    {
        const QDBusMessage reply = call(root, keyringInterface, QStringLiteral("UnlockWithMasterPassword"),
                                        { QVariant::fromValue(m_collection), master() });
        return reply.type() == QDBusMessage::ReplyMessage && !isLocked();
    }
    bool isLocked() const
    {
        const QDBusMessage reply =
            call(m_collection.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 { QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked") });
        return reply.type() == QDBusMessage::ReplyMessage &&
               qdbus_cast<QDBusVariant>(reply.arguments().at(0)).variant().toBool();
    }

private:
    QVariant master() const
    {
        QDBusArgument secret;
        secret.beginStructure();
        secret << m_session << QByteArray() << QByteArray("zorvik-test-password") << QStringLiteral("text/plain");
        secret.endStructure();
        return QVariant::fromValue(secret);
    }

    QDBusObjectPath m_session;
    QDBusObjectPath m_collection;
    QDBusObjectPath m_previousDefault;
    bool m_ready = false;
};

} // namespace keyring

using keyring::TemporaryDefaultCollection;

/// Runs xdotool; its output.
inline QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The keyring's unlock prompt (gcr-prompter) on the session's display, or nothing.
inline QString unlockPrompt()
{
    return xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                     QStringLiteral("gcr-prompter") })
        .section(QLatin1Char('\n'), 0, 0);
}

} // namespace zorvik::test
