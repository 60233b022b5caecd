#pragma once

#include "Redaction/RedactionKind.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace zorvik {

/// The values behind the placeholders that masking issued in this process.
/// One shared instance; its HMAC key is drawn from the system's secure random
/// source when it is created and lives only in memory, so placeholders of one
/// process mean nothing in another.
class RedactionVault {
public:
    struct Entry {
        RedactionKind kind = RedactionKind::secret;
        QString value;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    /// The most entries held; adding a new one beyond it empties the vault first.
    static constexpr qsizetype capacity = 20000;

    static RedactionVault& shared();

    /// The placeholder of `value` as `kind` ("{{LABEL_xxxxxxxx}}"), recorded in the vault.
    QString placeholder(const QString& value, RedactionKind kind);
    /// The entry a placeholder stands for, if this process issued it and still holds it.
    std::optional<Entry> entry(const QString& placeholder) const;
    /// The number of entries held now.
    qsizetype size() const;

    RedactionVault(const RedactionVault&) = delete;
    RedactionVault& operator=(const RedactionVault&) = delete;

private:
    RedactionVault();

    mutable std::mutex m_lock;
    const QByteArray m_key;
    QHash<QString, Entry> m_entries;
};

} // namespace zorvik
