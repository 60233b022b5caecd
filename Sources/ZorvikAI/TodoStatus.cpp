#include "TodoStatus.h"

namespace zorvik {

QString TodoStatus::rawValue() const
{
    switch (m_value) {
    case pending:
        return QStringLiteral("pending");
    case uncertain:
        return QStringLiteral("uncertain");
    case completed:
        return QStringLiteral("completed");
    }
    return QStringLiteral("pending");
}

std::optional<TodoStatus> TodoStatus::fromRawValue(const QString& raw)
{
    for (const TodoStatus status : allCases())
        if (status.rawValue() == raw)
            return status;
    return std::nullopt;
}

QList<TodoStatus> TodoStatus::allCases() { return { pending, uncertain, completed }; }

} // namespace zorvik
