#pragma once

#include "AICredentialStoring.h"

#include <QMap>
#include <QString>

namespace zorvik {

/// API keys kept in memory, so a test or the gallery never touches the user's keyring.
class MemoryCredentials final : public AICredentialStoring {
public:
    bool containsKey(const QString& account) override { return keys.contains(account); }
    std::optional<QString> key(const QString& account, bool) override
    {
        if (!keys.contains(account))
            return std::nullopt;
        return keys.value(account);
    }
    using AICredentialStoring::key;
    void save(const QString& key, const QString& account) override { keys.insert(account, key); }
    void remove(const QString& account) override { keys.remove(account); }

    QMap<QString, QString> keys;
};

} // namespace zorvik
