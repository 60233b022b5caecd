#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// The diagnostic log's failures. Their descriptions are fixed English texts
/// (they go to the system log and to support, not to the interface).
class DiagnosticLogError : public std::runtime_error {
public:
    enum class Case { unavailable, unsafeLocation, exportFailed };

    explicit DiagnosticLogError(Case value);
    Case value() const { return m_case; }
    QString message() const;
    static const char* description(Case value);

    bool operator==(const DiagnosticLogError& other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

} // namespace zorvik
