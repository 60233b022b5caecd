#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// The three documents the assistant may read and update. The stored string
/// and the JSON form are the case name.
class AgentDocumentKind {
public:
    enum Value { soul, user, memory };

    constexpr AgentDocumentKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    /// "soul", "user", "memory".
    QString rawValue() const;
    /// Exact, case-sensitive; nothing for any other string.
    static std::optional<AgentDocumentKind> fromRawValue(const QString& raw);
    /// soul, user, memory.
    static QList<AgentDocumentKind> allCases();

private:
    Value m_value;
};

} // namespace zorvik
