#pragma once

#include "AgentDocument.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// The result of one agent-context tool call as the model receives it: the
/// documents read, the one document written, or none with the failure text
/// of an update.
struct ContextToolResult {
    /// "read" or "update".
    QString operation;
    QList<AgentDocument> documents;
    std::optional<QString> error;

    /// {"operation", "documents", "error" (only when present)}.
    QJsonObject toJson() const;
    /// "operation" and "documents" required, "error" optional. Throws JsonDecodeError.
    static ContextToolResult fromJson(const QJsonObject& object);

    friend bool operator==(const ContextToolResult&, const ContextToolResult&) = default;
};

} // namespace zorvik
