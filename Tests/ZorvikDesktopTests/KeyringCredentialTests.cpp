#include "DesktopSession.h"
#include "TestSupport.h"

#include "AICredentialError.h"
#include "KeychainAICredentials.h"
#include "SecretServiceKeychain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace zorvik {
namespace {

const QString secrets = QStringLiteral("org.freedesktop.secrets");
const QString root = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
/// gnome-keyring's own interface for creating and unlocking a collection
/// with a known password, without a prompt.
const QString keyringInterface = QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface");

QDBusMessage call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(secrets, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

QVariant objectPaths(const QList<QDBusObjectPath>& paths)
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

TEST(KeyringCredentials, SavesReadsReplacesAndDeletesInTheSessionKeyring)
{
    ZORVIK_REQUIRE_DESKTOP();
    const QString service = QStringLiteral("app.zorvik.ai-provider.test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString account = QStringLiteral("https://api.example.com/v1");
    KeychainAICredentials store(service);
    KeychainAICredentials other(service + QStringLiteral(".other"));

    EXPECT_FALSE(store.containsKey(account));
    EXPECT_EQ(store.key(account, false), std::nullopt);

    store.save(QStringLiteral("sk-first"), account);
    EXPECT_TRUE(store.containsKey(account));
    EXPECT_EQ(store.key(account, false), QStringLiteral("sk-first"));
    EXPECT_FALSE(other.containsKey(account));

    store.save(QStringLiteral("sk-second"), account);
    const SecretServiceKeychain::Presence presence = SecretServiceKeychain::search(service, account);
    EXPECT_EQ(presence.status, 0);
    EXPECT_EQ(presence.unlocked + presence.locked, 1);
    EXPECT_EQ(store.key(account), QStringLiteral("sk-second"));

    store.remove(account);
    EXPECT_NO_THROW(store.remove(account));
    EXPECT_FALSE(store.containsKey(account));
    EXPECT_EQ(store.key(account, true), std::nullopt);

    // Without a prompt, a locked collection's key is reported, never read.
    TemporaryDefaultCollection collection;
    ASSERT_TRUE(collection.isReady()) << "the keyring did not make a test collection";
    store.save(QStringLiteral("sk-locked"), account);
    ASSERT_TRUE(collection.lock());
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(store.containsKey(account));
    try {
        store.key(account, false);
        ADD_FAILURE() << "a locked key was read without a prompt";
    } catch (const AICredentialError& error) {
        EXPECT_EQ(error.status(), KeychainStatus::interactionNotAllowed);
    }
    EXPECT_LT(timer.elapsed(), 5000) << "the quiet read waited (for a prompt?)";
    EXPECT_TRUE(collection.isLocked()) << "the quiet read unlocked the keyring";

    ASSERT_TRUE(collection.unlock());
    EXPECT_EQ(store.key(account, false), QStringLiteral("sk-locked"));
    store.remove(account);
    EXPECT_FALSE(store.containsKey(account));
}

/// Runs xdotool; its output.
QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The keyring's unlock prompt (gcr-prompter) on the session's display, or nothing.
QString unlockPrompt()
{
    return xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                     QStringLiteral("gcr-prompter") })
        .section(QLatin1Char('\n'), 0, 0);
}

TEST(KeyringCredentials, AnInteractiveReadWaitsForTheUnlockPromptWithoutHoldingUpTheMainThread)
{
    ZORVIK_REQUIRE_DESKTOP();
    const QString service = QStringLiteral("app.zorvik.ai-provider.test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString account = QStringLiteral("https://api.example.com/v1");
    KeychainAICredentials store(service);
    TemporaryDefaultCollection collection;
    ASSERT_TRUE(collection.isReady()) << "the keyring did not make a test collection";
    store.save(QStringLiteral("sk-locked"), account);

    const struct {
        const char* name;
        bool unlocks;
    } rows[] = { { "prompt dismissed", false }, { "prompt answered", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(collection.lock());
        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        std::optional<AsyncResult<std::optional<QString>>> result;
        store.readKey(account, [&](AsyncResult<std::optional<QString>> answer) { result = std::move(answer); });
        QString prompt;
        ASSERT_TRUE(test::waitUntil([&] { return result || !(prompt = unlockPrompt()).isEmpty(); }, 20000))
            << "no unlock prompt appeared";
        ASSERT_FALSE(result) << "answered without the prompt";
        // The prompt is open: the main thread goes on, and so do quiet queries.
        const int before = ticks;
        ASSERT_TRUE(test::waitUntil([&] { return ticks >= before + 3; }));
        EXPECT_TRUE(store.containsKey(account));
        EXPECT_FALSE(result);

        xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), prompt });
        if (row.unlocks) {
            xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                      QStringLiteral("zorvik-test-password") });
            xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
        } else {
            xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        }
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 20000)) << "the read never answered";
        if (row.unlocks) {
            EXPECT_EQ(result->get(), QStringLiteral("sk-locked"));
            EXPECT_FALSE(collection.isLocked());
        } else {
            try {
                result->get();
                ADD_FAILURE() << "a dismissed prompt read as success";
            } catch (const AICredentialError& error) {
                EXPECT_EQ(error.status(), KeychainStatus::userCanceled);
            }
            EXPECT_TRUE(collection.isLocked());
        }
        ASSERT_TRUE(test::waitUntil([] { return unlockPrompt().isEmpty(); }, 10000));
    }
    store.remove(account);
}

} // namespace
} // namespace zorvik
