#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace zorvik {

/// The live calls behind KeychainAICredentials: secrets are read, written
/// and deleted through QtKeychain (its plaintext fallback always off) on one
/// thread of their own; presence checks and reads without prompts ask the
/// Secret Service directly over the session bus, which answers without ever
/// unlocking anything. Statuses are KeychainStatus codes.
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

    /// Finds the item; with `data` given, reads its secret. When the process
    /// switch forbids prompts, a locked item gives interactionNotAllowed
    /// without being read.
    static int32_t copyMatching(const QString& service, const QString& account, std::optional<QByteArray>* data);
    /// Replaces an existing item's secret; itemNotFound when there is none.
    static int32_t update(const QString& service, const QString& account, const QByteArray& data);
    static int32_t add(const QString& service, const QString& account, const QByteArray& data);
    static int32_t remove(const QString& service, const QString& account);
};

} // namespace zorvik
