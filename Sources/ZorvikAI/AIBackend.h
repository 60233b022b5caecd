#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zorvik {

/// Which engine runs the model requests; coded in JSON by its raw value.
class AIBackend {
public:
    enum Value {
        /// A user-chosen OpenAI-compatible chat-completions endpoint.
        cloud,
        /// An on-device model; reserved, always refused by validation.
        appleFoundationModels,
    };

    constexpr AIBackend(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    /// "cloud" or "appleFoundationModels".
    QString rawValue() const;
    /// Exact (case-sensitive); absent for any other text.
    static std::optional<AIBackend> fromRawValue(const QString& raw);
    static QList<AIBackend> allCases();

private:
    Value m_value;
};

inline size_t qHash(AIBackend backend, size_t seed = 0) noexcept { return ::qHash(int(AIBackend::Value(backend)), seed); }

} // namespace zorvik
