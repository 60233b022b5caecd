#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// What a hidden value is. The label is the stored and JSON form.
enum class RedactionKind { privateKey, apiKey, token, password, secret, email, phone, idCard, bankCard };

/// Labels, parsing and the personal flag of `RedactionKind`.
struct RedactionKinds {
    /// The nine kinds in their fixed order.
    static const QList<RedactionKind>& allCases();
    /// The label ("PRIVATE_KEY", "API_KEY", …).
    static QString rawValue(RedactionKind kind);
    /// The kind whose label is exactly `label` (case-sensitive), or nothing.
    static std::optional<RedactionKind> fromRawValue(const QString& label);
    /// True for email, phone, idCard and bankCard.
    static bool isPersonal(RedactionKind kind);
};

} // namespace zorvik
