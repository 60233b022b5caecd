#include "AgentDocumentKind.h"

namespace zorvik {

QString AgentDocumentKind::rawValue() const
{
    switch (m_value) {
    case soul:
        return QStringLiteral("soul");
    case user:
        return QStringLiteral("user");
    case memory:
        return QStringLiteral("memory");
    }
    return QString();
}

std::optional<AgentDocumentKind> AgentDocumentKind::fromRawValue(const QString& raw)
{
    for (const AgentDocumentKind kind : allCases()) {
        if (kind.rawValue() == raw)
            return kind;
    }
    return std::nullopt;
}

QList<AgentDocumentKind> AgentDocumentKind::allCases()
{
    return { soul, user, memory };
}

} // namespace zorvik
