#pragma once

#include "AsyncResult.h"

#include <QString>

#include <functional>
#include <optional>

namespace zorvik {

/// Where the facade keeps the API keys of language-model endpoints, one per
/// account (the normalised endpoint base URL). Every operation but readKey()
/// blocks until the secret store answered and throws AICredentialError.
class AICredentialStoring {
public:
    virtual ~AICredentialStoring() = default;

    /// Whether a key is stored for `account`; never shows a prompt.
    virtual bool containsKey(const QString& account) = 0;
    /// The stored key, or nothing when there is none. With `allowInteraction`
    /// false no unlock prompt may appear.
    virtual std::optional<QString> key(const QString& account, bool allowInteraction) = 0;
    /// Creates or replaces the key of `account`.
    virtual void save(const QString& key, const QString& account) = 0;
    /// Removes the key of `account`; a missing key is success.
    virtual void remove(const QString& account) = 0;

    std::optional<QString> key(const QString& account) { return key(account, true); }

    using KeyCompletion = std::function<void(AsyncResult<std::optional<QString>>)>;
    /// Reads the key as key(account, true) does, without blocking the main
    /// thread while the keyring's unlock prompt is open. Called on the main
    /// thread; `completion` runs there with the key (nothing when there is
    /// none) or the AICredentialError: before the call returns where the
    /// store answers at once (by default, key() is asked), else later from
    /// the main thread's event loop.
    virtual void readKey(const QString& account, KeyCompletion completion)
    {
        completion(AsyncResult<std::optional<QString>>::capture([&] { return key(account, true); }));
    }
};

} // namespace zorvik
