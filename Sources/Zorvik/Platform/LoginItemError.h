#pragma once

#include "DiagnosticFailure.h"

#include <QString>

#include <stdexcept>

namespace zorvik {

/// A login item that could not be written or removed, with the errno.
class LoginItemError : public std::runtime_error, public DiagnosticClassifiable {
public:
    enum class Case { writeFailed, removeFailed };

    LoginItemError(Case errorCase, int code);
    Case errorCase() const { return m_case; }
    int code() const { return m_code; }
    QString message() const;
    /// Kind configuration with the errno, whatever the cause.
    DiagnosticFailure diagnosticFailure() const override;

private:
    Case m_case;
    int m_code;
};

} // namespace zorvik
