#pragma once

#include <QString>

#include <optional>

namespace zorvik {

/// Where the facade keeps the API keys of language-model endpoints, one per
/// account (the normalised endpoint base URL). Every operation blocks until
/// the secret store answered and throws AICredentialError.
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
};

} // namespace zorvik
