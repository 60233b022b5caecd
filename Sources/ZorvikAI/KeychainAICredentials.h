#pragma once

#include "AICredentialStoring.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace zorvik {

/// The API keys in the desktop's keyring (the Secret Service): one secret per
/// account under the store's service name. Never a file: without a keyring
/// every operation fails with KeychainStatus::notAvailable.
///
/// Every query and change of every instance runs under one process-wide lock,
/// because the switch that allows prompts belongs to the whole process; the
/// interactive readKey() never looks at the switch and never holds the lock
/// while its prompt is open. Callable from any thread; each call but
/// readKey() blocks until the keyring answered.
class KeychainAICredentials final : public AICredentialStoring {
public:
    /// The item one call is about.
    struct Query {
        QString service;
        QString account;
    };

    /// The secret-store calls, replaceable for tests. Each returns a
    /// KeychainStatus code.
    struct Client {
        /// Finds the item; with `data` given, also reads its secret into it.
        std::function<int32_t(const Query&, std::optional<QByteArray>* data)> copyMatching;
        /// Replaces the secret of an existing item; itemNotFound when there is none.
        std::function<int32_t(const Query&, const QByteArray& data)> update;
        /// Creates the item.
        std::function<int32_t(const Query&, const QByteArray& data)> add;
        std::function<int32_t(const Query&)> remove;
        /// Reads the secret, prompting if need be, without blocking the
        /// caller: `done` gets the status and the secret on any thread. When
        /// unset, readKey() reads through copyMatching at once.
        std::function<void(const Query&, std::function<void(int32_t status, QByteArray data)> done)>
            readInteractively;
        std::function<int32_t(bool* allowed)> getUserInteractionAllowed;
        std::function<int32_t(bool allowed)> setUserInteractionAllowed;

        /// The Secret Service of the session bus and the process-wide prompt switch.
        static Client live();
    };

    explicit KeychainAICredentials(QString service, Client client = Client::live());

    const QString& service() const { return m_service; }

    bool containsKey(const QString& account) override;
    std::optional<QString> key(const QString& account, bool allowInteraction) override;
    using AICredentialStoring::key;
    void readKey(const QString& account, KeyCompletion completion) override;
    void save(const QString& key, const QString& account) override;
    void remove(const QString& account) override;

private:
    static std::mutex& accessLock();
    /// Runs `query` under the lock; without interaction the prompt switch is
    /// off during the query and restored afterwards.
    int32_t withKeychainAccess(bool allowInteraction, const std::function<int32_t()>& query);
    Query query(const QString& account) const { return { m_service, account }; }

    QString m_service;
    Client m_client;
};

} // namespace zorvik
