#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The arguments object of a tools/call request (an absent object is empty)
/// and its checked readers. Each reader throws ToolFailure with the client text.
class MCPToolArguments {
public:
    explicit MCPToolArguments(QJsonObject members = {}) : m_members(std::move(members)) {}

    const QJsonObject& members() const { return m_members; }

    /// A text member: absent is `missingArgument` when required, else absent;
    /// present must be a string, not blank, at most `maximum` characters
    /// untrimmed (else `invalidStringArgument`). Returned untrimmed.
    std::optional<QString> string(const QString& key, bool required, qsizetype maximum) const;
    /// `limit`: 20 when absent; an integral number in 1 to 40, else `invalidLimit`.
    qint64 limit() const;
    /// `ids`: 1 to 12 non-empty strings of at most 200 characters, in request order.
    QStringList ids() const;

private:
    QJsonObject m_members;
};

} // namespace zorvik
