#include "DesktopSession.h"
#include "TemporaryKeyring.h"
#include "TestSupport.h"

#include "AICredentialError.h"
#include "KeychainAICredentials.h"
#include "SecretServiceKeychain.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace zorvik {
namespace {

using test::TemporaryDefaultCollection;
using test::unlockPrompt;
using test::xdotool;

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

TEST(KeyringCredentials, AnInteractiveReadWaitsForTheUnlockPromptWithoutHoldingUpTheMainThread)
{
    ZORVIK_REQUIRE_DESKTOP();
    const QString service =
        QStringLiteral("app.zorvik.ai-provider.test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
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
