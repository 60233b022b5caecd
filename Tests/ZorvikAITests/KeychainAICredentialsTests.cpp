#include "AICredentialError.h"
#include "KeychainAICredentials.h"
#include "SecretServiceKeychain.h"

#include "L10n.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QThread>

#include <thread>

namespace zorvik {
namespace {

/// An in-memory secret store behind the client seam, with a prompt switch
/// and scripted failures.
struct FakeKeychain {
    QMap<QString, QByteArray> items;
    bool interactionAllowed = true;
    /// What copyMatching answers instead of looking (when set).
    std::optional<int32_t> copyStatus;
    int32_t getStatus = 0;
    int32_t setFalseStatus = 0;
    int32_t setTrueStatus = 0;
    /// The switch as each query saw it.
    QList<bool> switchDuringQueries;
    QStringList calls;

    KeychainAICredentials::Client client()
    {
        KeychainAICredentials::Client client;
        client.copyMatching = [this](const KeychainAICredentials::Query& query, std::optional<QByteArray>* data) {
            calls << (data ? QStringLiteral("read") : QStringLiteral("find"));
            switchDuringQueries << interactionAllowed;
            if (copyStatus)
                return *copyStatus;
            const QString name = query.service + u'|' + query.account;
            if (!items.contains(name))
                return KeychainStatus::itemNotFound;
            if (data)
                data->emplace(items.value(name));
            return KeychainStatus::success;
        };
        client.update = [this](const KeychainAICredentials::Query& query, const QByteArray& data) {
            calls << QStringLiteral("update");
            const QString name = query.service + u'|' + query.account;
            if (!items.contains(name))
                return KeychainStatus::itemNotFound;
            items[name] = data;
            return KeychainStatus::success;
        };
        client.add = [this](const KeychainAICredentials::Query& query, const QByteArray& data) {
            calls << QStringLiteral("add");
            items.insert(query.service + u'|' + query.account, data);
            return KeychainStatus::success;
        };
        client.remove = [this](const KeychainAICredentials::Query& query) {
            calls << QStringLiteral("remove");
            return items.remove(query.service + u'|' + query.account) ? KeychainStatus::success
                                                                       : KeychainStatus::itemNotFound;
        };
        client.getUserInteractionAllowed = [this](bool* allowed) {
            if (getStatus == 0)
                *allowed = interactionAllowed;
            return getStatus;
        };
        client.setUserInteractionAllowed = [this](bool allowed) {
            const int32_t status = allowed ? setTrueStatus : setFalseStatus;
            if (status == 0)
                interactionAllowed = allowed;
            return status;
        };
        return client;
    }
};

int32_t statusOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const AICredentialError& error) {
        return error.status();
    }
    return 1;
}

TEST(KeychainAICredentials, StoresReplacesAndDeletesOneItemPerAccount)
{
    FakeKeychain keychain;
    KeychainAICredentials store(QStringLiteral("app.zorvik.ai-provider.dev"), keychain.client());
    const QString account = QStringLiteral("https://api.example.com/v1");

    EXPECT_FALSE(store.containsKey(account));
    EXPECT_EQ(store.key(account), std::nullopt);
    store.save(QStringLiteral("sk-first"), account);
    store.save(QStringLiteral("sk-second"), account);
    EXPECT_EQ(keychain.calls, (QStringList{ "find", "read", "update", "add", "update" }));
    EXPECT_EQ(keychain.items.size(), 1);
    EXPECT_EQ(store.key(account, false), QStringLiteral("sk-second"));
    EXPECT_TRUE(store.containsKey(account));

    store.remove(account);
    store.remove(account); // a missing item is success
    EXPECT_FALSE(store.containsKey(account));
    EXPECT_EQ(store.key(account, false), std::nullopt);
}

TEST(KeychainAICredentials, PromptSwitchIsOffDuringQuietQueriesAndRestoredOnEveryPath)
{
    struct Row {
        const char* name;
        bool initiallyAllowed;
        bool allowInteraction;
        bool presenceCheck;
        std::optional<int32_t> copyStatus;
        int32_t setTrueStatus;
        bool expectedDuringQuery;
        int32_t expectedStatus; // 1 = no error
    };
    const Row rows[] = {
        { "quiet read, switch on, item found", true, false, false, std::nullopt, 0, false, 1 },
        { "quiet read, switch on, no item", true, false, false, KeychainStatus::itemNotFound, 0, false, 1 },
        { "quiet read, switch on, locked", true, false, false, KeychainStatus::interactionNotAllowed, 0, false,
          KeychainStatus::interactionNotAllowed },
        { "quiet read, switch on, store failure", true, false, false, KeychainStatus::failed, 0, false,
          KeychainStatus::failed },
        { "quiet read, switch already off", false, false, false, std::nullopt, 0, false, 1 },
        { "interactive read leaves the switch alone", true, true, false, std::nullopt, 0, true, 1 },
        { "presence check never prompts", true, true, true, std::nullopt, 0, false, 1 },
        { "presence check, switch already off", false, true, true, KeychainStatus::itemNotFound, 0, false, 1 },
        { "restoring fails: the query's outcome is dropped", true, false, false, std::nullopt,
          KeychainStatus::failed, false, KeychainStatus::failed },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeKeychain keychain;
        keychain.items.insert(QStringLiteral("svc|acct"), QByteArray("sk-1"));
        keychain.interactionAllowed = row.initiallyAllowed;
        keychain.copyStatus = row.copyStatus;
        keychain.setTrueStatus = row.setTrueStatus;
        KeychainAICredentials store(QStringLiteral("svc"), keychain.client());
        const int32_t status = statusOf([&] {
            if (row.presenceCheck)
                store.containsKey(QStringLiteral("acct"));
            else
                store.key(QStringLiteral("acct"), row.allowInteraction);
        });
        EXPECT_EQ(status, row.expectedStatus);
        ASSERT_EQ(keychain.switchDuringQueries.size(), 1);
        EXPECT_EQ(keychain.switchDuringQueries.front(), row.expectedDuringQuery);
        if (row.setTrueStatus == 0) {
            EXPECT_EQ(keychain.interactionAllowed, row.initiallyAllowed);
        }
    }
}

TEST(KeychainAICredentials, SwitchFailuresStopBeforeTheQueryAndReleaseTheLock)
{
    FakeKeychain keychain;
    KeychainAICredentials store(QStringLiteral("svc"), keychain.client());
    keychain.getStatus = -25243;
    EXPECT_EQ(statusOf([&] { store.key(QStringLiteral("acct"), false); }), -25243);
    keychain.getStatus = 0;
    keychain.setFalseStatus = -25244;
    EXPECT_EQ(statusOf([&] { store.containsKey(QStringLiteral("acct")); }), -25244);
    EXPECT_TRUE(keychain.switchDuringQueries.isEmpty());
    EXPECT_TRUE(keychain.interactionAllowed);

    // The lock was released: every later operation still runs.
    keychain.setFalseStatus = 0;
    store.save(QStringLiteral("sk"), QStringLiteral("acct"));
    EXPECT_EQ(store.key(QStringLiteral("acct"), false), QStringLiteral("sk"));
}

TEST(KeychainAICredentials, AnInteractiveReadAnswersLaterOnTheMainThread)
{
    FakeKeychain keychain;
    KeychainAICredentials::Client client = keychain.client();
    std::function<void(int32_t, QByteArray)> pending;
    client.readInteractively = [&](const KeychainAICredentials::Query& query,
                                   std::function<void(int32_t, QByteArray)> done) {
        EXPECT_EQ(query.service, "svc");
        EXPECT_EQ(query.account, "acct");
        pending = std::move(done);
    };
    KeychainAICredentials store(QStringLiteral("svc"), client);
    const struct {
        const char* name;
        int32_t status;
        QByteArray data;
        std::optional<QString> key;
        std::optional<int32_t> error;
    } rows[] = {
        { "unlocked", KeychainStatus::success, "sk-1", QStringLiteral("sk-1"), std::nullopt },
        { "nothing stored", KeychainStatus::itemNotFound, {}, std::nullopt, std::nullopt },
        { "prompt dismissed", KeychainStatus::userCanceled, {}, std::nullopt, KeychainStatus::userCanceled },
        { "not UTF-8", KeychainStatus::success, QByteArray("sk-\xff", 4), std::nullopt, KeychainStatus::success },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<AsyncResult<std::optional<QString>>> result;
        QThread* thread = nullptr;
        store.readKey(QStringLiteral("acct"), [&](AsyncResult<std::optional<QString>> answer) {
            result = std::move(answer);
            thread = QThread::currentThread();
        });
        ASSERT_TRUE(pending);
        EXPECT_FALSE(result);
        std::thread keyring([done = std::exchange(pending, {}), &row] { done(row.status, row.data); });
        keyring.join();
        EXPECT_FALSE(result) << "answered on the keyring's thread";
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
        if (row.error) {
            EXPECT_EQ(statusOf([&] { result->get(); }), *row.error);
        } else {
            EXPECT_EQ(result->get(), row.key);
        }
    }
    EXPECT_TRUE(keychain.calls.isEmpty()) << "the interactive read went through the blocking calls";
}

TEST(KeychainAICredentials, DataThatIsNotUtf8FailsWithTheGenericMessage)
{
    FakeKeychain keychain;
    keychain.items.insert(QStringLiteral("svc|acct"), QByteArray("sk-\xff\xfe", 5));
    KeychainAICredentials store(QStringLiteral("svc"), keychain.client());
    try {
        store.key(QStringLiteral("acct"));
        FAIL() << "invalid UTF-8 was accepted";
    } catch (const AICredentialError& error) {
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.message(), "Zorvik could not read the saved key. Retry to authorize keyring access.");
        EXPECT_FALSE(QString::fromUtf8(error.what()).contains("sk-"));
    }
}

TEST(KeychainAICredentials, MessagesNameTheKeyringAndNeverTheKey)
{
    const std::pair<int32_t, QString> rows[] = {
        { KeychainStatus::userCanceled,
          "Keyring authorization was canceled. Retry and allow Zorvik to access the saved key." },
        { KeychainStatus::interactionNotAllowed,
          "The saved key needs keyring authorization. Retry to allow access; unlock your keyring if prompted." },
        { KeychainStatus::notAvailable,
          "No keyring is available. Start your desktop's keyring (Secret Service) and retry." },
        { KeychainStatus::failed, "Zorvik could not read the saved key. Retry to authorize keyring access." },
        { -1, "Zorvik could not read the saved key. Retry to authorize keyring access." },
    };
    for (const auto& [status, message] : rows)
        EXPECT_EQ(AICredentialError(status).message(), message) << status;
}

TEST(KeychainAICredentials, StoreFailuresOfSaveAndDeleteAreThrown)
{
    FakeKeychain keychain;
    KeychainAICredentials::Client client = keychain.client();
    client.add = [](const KeychainAICredentials::Query&, const QByteArray&) { return KeychainStatus::notAvailable; };
    client.remove = [](const KeychainAICredentials::Query&) { return KeychainStatus::userCanceled; };
    KeychainAICredentials store(QStringLiteral("svc"), client);
    EXPECT_EQ(statusOf([&] { store.save(QStringLiteral("sk"), QStringLiteral("acct")); }),
              KeychainStatus::notAvailable);
    EXPECT_EQ(statusOf([&] { store.remove(QStringLiteral("acct")); }), KeychainStatus::userCanceled);
}

TEST(KeychainAICredentials, WithoutAKeyringNothingIsStoredAnywhere)
{
    test::TemporaryHome home;
    // A session bus nobody answers on: no Secret Service.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path().toLocal8Bit() + "/no-bus");
    KeychainAICredentials store(QStringLiteral("app.zorvik.ai-provider.dev"));
    const QString key = QStringLiteral("sk-never-on-disk-5d2e");
    EXPECT_EQ(statusOf([&] { store.save(key, QStringLiteral("https://api.example.com/v1")); }),
              KeychainStatus::notAvailable);
    EXPECT_EQ(statusOf([&] { store.key(QStringLiteral("https://api.example.com/v1"), false); }),
              KeychainStatus::notAvailable);
    for (QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(key.toUtf8())) << file.fileName().toStdString();
    }
}

} // namespace
} // namespace zorvik

namespace zorvik {

TEST(SecretServiceKeychain, AKeyIsReadWhereQtKeychainWroteItAndQuietReadsNeverPrompt)
{
    using Presence = SecretServiceKeychain::Presence;
    const Presence absent { KeychainStatus::notAvailable, 0, 0 };
    const Presence none { KeychainStatus::success, 0, 0 };
    const Presence unlocked { KeychainStatus::success, 1, 0 };
    const Presence locked { KeychainStatus::success, 0, 1 };
    const struct {
        const char* name;
        Presence presence;
        bool interaction;
        bool reading;
        int32_t expected;
        bool readsThroughQtKeychain;
    } cases[] = {
        // QtKeychain keeps the key in a back end the Secret Service does not show.
        { "interactive read, no Secret Service", absent, true, true, KeychainStatus::success, true },
        { "interactive read, Secret Service without the item", none, true, true, KeychainStatus::success, true },
        { "interactive read of a locked item", locked, true, true, KeychainStatus::success, true },
        // Quiet reads and presence checks never reach a read that could prompt.
        { "quiet read, no Secret Service", absent, false, true, KeychainStatus::notAvailable, false },
        { "quiet read of a locked item", locked, false, true, KeychainStatus::interactionNotAllowed, false },
        { "quiet read of an unlocked item", unlocked, false, true, KeychainStatus::success, true },
        { "quiet read, nothing stored", none, false, true, KeychainStatus::itemNotFound, false },
        { "presence of a locked item", locked, false, false, KeychainStatus::success, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        SecretServiceKeychain::Lookup lookup;
        lookup.search = [&](const QString&, const QString&) { return c.presence; };
        lookup.read = [&](const QString& service, const QString& account, bool interaction, QByteArray& secret) {
            ++reads;
            EXPECT_EQ(service, "app.zorvik.test");
            EXPECT_EQ(account, "https://api.example.com/v1");
            EXPECT_EQ(interaction, c.interaction);
            secret = "sk-stored";
            return KeychainStatus::success;
        };
        lookup.interactionAllowed = [&] { return c.interaction; };
        std::optional<QByteArray> data;
        EXPECT_EQ(SecretServiceKeychain::copyMatching("app.zorvik.test", "https://api.example.com/v1",
                                                      c.reading ? &data : nullptr, lookup),
                  c.expected);
        EXPECT_EQ(reads, c.readsThroughQtKeychain ? 1 : 0);
        EXPECT_EQ(data, c.readsThroughQtKeychain ? std::optional<QByteArray>("sk-stored") : std::nullopt);
    }
}

} // namespace zorvik
