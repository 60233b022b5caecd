#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace zorvik {

/// The live calls behind KeychainAICredentials: secrets are read, written
/// and deleted through QtKeychain (its plaintext fallback always off) on one
/// thread of their own, so a key is read from wherever QtKeychain wrote it.
/// Presence checks and reads that may not prompt first ask the Secret Service
/// directly over the session bus, which answers without ever unlocking
/// anything. Statuses are KeychainStatus codes.
class SecretServiceKeychain final {
public:
    SecretServiceKeychain() = delete;

    /// The attribute names QtKeychain gives every secret it writes.
    static constexpr const char* accountAttribute = "user";
    static constexpr const char* serviceAttribute = "server";

    struct Presence {
        /// success, or the status of a failed search.
        int32_t status = 0;
        int unlocked = 0;
        int locked = 0;
    };
    /// Counts the matching items, locked or not; never prompts.
    static Presence search(const QString& service, const QString& account);

    /// What a lookup is made of, replaceable for tests.
    struct Lookup {
        /// The Secret Service's count of the items.
        std::function<Presence(const QString& service, const QString& account)> search;
        /// Reads the secret through QtKeychain into `secret`; may prompt when
        /// `interaction` is true.
        std::function<int32_t(const QString& service, const QString& account, bool interaction, QByteArray& secret)>
            read;
        /// The process switch that allows prompts.
        std::function<bool()> interactionAllowed;

        static Lookup live();
    };

    /// Finds the item; with `data` given, reads its secret. A read that may
    /// prompt goes to QtKeychain alone. Otherwise the Secret Service is asked
    /// first: a locked item gives interactionNotAllowed without being read,
    /// and without a Secret Service its status is the answer.
    static int32_t copyMatching(const QString& service, const QString& account, std::optional<QByteArray>* data,
                                const Lookup& lookup = Lookup::live());
    /// Reads the secret through QtKeychain, which may show the keyring's
    /// unlock prompt, without waiting for it: `done` runs on the keyring's
    /// thread with the status and the secret once the read ended (failed
    /// after five minutes without an answer). A read that leaves the item
    /// locked (its prompt dismissed) is userCanceled, never itemNotFound.
    static void readInteractively(const QString& service, const QString& account,
                                  std::function<void(int32_t status, QByteArray secret)> done);
    /// Replaces an existing item's secret; itemNotFound when there is none.
    static int32_t update(const QString& service, const QString& account, const QByteArray& data);
    static int32_t add(const QString& service, const QString& account, const QByteArray& data);
    static int32_t remove(const QString& service, const QString& account);
};

} // namespace zorvik
