#pragma once

#include "AgentDocumentKind.h"
#include "Clock.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zorvik {

/// One of the assistant's persistent plain-text documents.
struct AgentDocument {
    /// The most UTF-8 bytes a document's content may hold.
    static constexpr qint64 maximumBytes = 12000;

    AgentDocumentKind kind = AgentDocumentKind::soul;
    QString content;
    qint64 revision = 0;
    /// The last accepted update; absent for a document never written.
    std::optional<Instant> updatedAt;

    /// {"kind", "content", "revision", "updatedAt" (only when present; seconds since 2001)}.
    QJsonObject toJson() const;
    /// Strict; throws JsonDecodeError.
    static AgentDocument fromJson(const QJsonObject& object);

    friend bool operator==(const AgentDocument& a, const AgentDocument& b)
    {
        return a.kind == b.kind && a.content == b.content && a.revision == b.revision && a.updatedAt == b.updatedAt;
    }
};

} // namespace zorvik
