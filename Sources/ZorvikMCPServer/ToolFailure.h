#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// A tool failure whose message reaches the client unchanged.
class ToolFailure : public std::runtime_error {
public:
    explicit ToolFailure(const QString& message) : std::runtime_error("tool failure"), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zorvik
