#include "AIBackend.h"

namespace zorvik {

QString AIBackend::rawValue() const
{
    switch (m_value) {
    case cloud:
        return QStringLiteral("cloud");
    case appleFoundationModels:
        return QStringLiteral("appleFoundationModels");
    }
    return QStringLiteral("cloud");
}

std::optional<AIBackend> AIBackend::fromRawValue(const QString& raw)
{
    for (const AIBackend backend : allCases())
        if (backend.rawValue() == raw)
            return backend;
    return std::nullopt;
}

QList<AIBackend> AIBackend::allCases() { return { cloud, appleFoundationModels }; }

} // namespace zorvik
