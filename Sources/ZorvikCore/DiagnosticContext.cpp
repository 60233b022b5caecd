#include "DiagnosticContext.h"

namespace zorvik {

const QString& DiagnosticContext::contextKey()
{
    static const QString name = QStringLiteral("DiagnosticContext.operationID");
    return name;
}

std::optional<QUuid> DiagnosticContext::operationID()
{
    const JobContext::Values values = JobContext::current();
    const auto it = values->constFind(contextKey());
    if (it == values->constEnd() || !it->isValid())
        return std::nullopt;
    return it->value<QUuid>();
}

DiagnosticContext::Binding::Binding(std::optional<QUuid> id)
    : m_scope(contextKey(), id ? QVariant::fromValue(*id) : QVariant())
{
}

} // namespace zorvik
