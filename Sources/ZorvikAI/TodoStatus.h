#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zorvik {

/// The state of one to-do; coded in JSON by its raw value.
class TodoStatus {
public:
    enum Value {
        /// Open; every new item starts here.
        pending,
        /// The evidence conflicts.
        uncertain,
        completed,
    };

    constexpr TodoStatus(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    /// "pending", "uncertain" or "completed".
    QString rawValue() const;
    /// Exact (case-sensitive); absent for any other text.
    static std::optional<TodoStatus> fromRawValue(const QString& raw);
    static QList<TodoStatus> allCases();

private:
    Value m_value;
};

inline size_t qHash(TodoStatus status, size_t seed = 0) noexcept { return ::qHash(int(TodoStatus::Value(status)), seed); }

} // namespace zorvik
