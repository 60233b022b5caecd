#include "KeychainAICredentials.h"

#include "AICredentialError.h"
#include "Dispatch.h"

#include <QStringDecoder>

namespace zorvik {

namespace {

void check(int32_t status)
{
    if (status != KeychainStatus::success)
        throw AICredentialError(status);
}

/// Overwrites the bytes of a secret before the buffer is released.
void wipe(QByteArray& data)
{
    if (!data.isEmpty() && !data.isDetached())
        data.detach();
    data.fill('\0');
    data.clear();
}

/// The key a read found: nothing for a missing item, else its text; throws
/// for a failed read and for bytes that are not UTF-8. `data` is wiped.
std::optional<QString> decodedKey(int32_t status, std::optional<QByteArray>& data)
{
    if (status == KeychainStatus::itemNotFound) {
        if (data)
            wipe(*data);
        return std::nullopt;
    }
    if (status != KeychainStatus::success || !data) {
        if (data)
            wipe(*data);
        throw AICredentialError(status);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*data);
    const bool readable = !decoder.hasError();
    wipe(*data);
    if (!readable) {
        text.fill(QChar(0));
        throw AICredentialError(KeychainStatus::success);
    }
    return text;
}

} // namespace

KeychainAICredentials::KeychainAICredentials(QString service, Client client)
    : m_service(std::move(service)), m_client(std::move(client))
{
}

std::mutex& KeychainAICredentials::accessLock()
{
    static std::mutex lock;
    return lock;
}

int32_t KeychainAICredentials::withKeychainAccess(bool allowInteraction, const std::function<int32_t()>& query)
{
    std::lock_guard guard(accessLock());
    if (allowInteraction)
        return query();
    bool allowed = true;
    check(m_client.getUserInteractionAllowed(&allowed));
    if (!allowed)
        return query();
    check(m_client.setUserInteractionAllowed(false));
    int32_t status = KeychainStatus::failed;
    try {
        status = query();
    } catch (...) {
        m_client.setUserInteractionAllowed(true);
        throw;
    }
    check(m_client.setUserInteractionAllowed(true));
    return status;
}

bool KeychainAICredentials::containsKey(const QString& account)
{
    const Query item = query(account);
    const int32_t status = withKeychainAccess(false, [&] { return m_client.copyMatching(item, nullptr); });
    if (status == KeychainStatus::success)
        return true;
    if (status == KeychainStatus::itemNotFound)
        return false;
    throw AICredentialError(status);
}

std::optional<QString> KeychainAICredentials::key(const QString& account, bool allowInteraction)
{
    const Query item = query(account);
    std::optional<QByteArray> data;
    const int32_t status = withKeychainAccess(allowInteraction, [&] { return m_client.copyMatching(item, &data); });
    return decodedKey(status, data);
}

void KeychainAICredentials::readKey(const QString& account, KeyCompletion completion)
{
    if (!m_client.readInteractively) {
        AICredentialStoring::readKey(account, std::move(completion));
        return;
    }
    // No lock: the read waits for the prompt on the keyring's own thread,
    // and quiet queries meanwhile must not wait behind it.
    m_client.readInteractively(query(account), [completion = std::move(completion)](int32_t status, QByteArray secret) {
        std::optional<QByteArray> data;
        if (status == KeychainStatus::success)
            data.emplace(secret);
        secret.fill('\0');
        auto result = std::make_shared<AsyncResult<std::optional<QString>>>(
            AsyncResult<std::optional<QString>>::capture([&] { return decodedKey(status, data); }));
        Dispatch::toMain([completion, result] { completion(std::move(*result)); });
    });
}

void KeychainAICredentials::save(const QString& key, const QString& account)
{
    std::lock_guard guard(accessLock());
    const Query item = query(account);
    QByteArray data = key.toUtf8();
    int32_t status = m_client.update(item, data);
    if (status == KeychainStatus::itemNotFound)
        status = m_client.add(item, data);
    wipe(data);
    check(status);
}

void KeychainAICredentials::remove(const QString& account)
{
    std::lock_guard guard(accessLock());
    const int32_t status = m_client.remove(query(account));
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
        throw AICredentialError(status);
}

} // namespace zorvik
