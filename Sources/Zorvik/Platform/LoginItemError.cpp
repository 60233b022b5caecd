#include "LoginItemError.h"

#include "L10n.h"

namespace zorvik {

LoginItemError::LoginItemError(Case errorCase, int code)
    : std::runtime_error(errorCase == Case::writeFailed ? "login item could not be written"
                                                        : "login item could not be removed"),
      m_case(errorCase), m_code(code)
{
}

QString LoginItemError::message() const
{
    return m_case == Case::writeFailed ? L10n::tr("Zorvik could not be added to the programs started at login.")
                                       : L10n::tr("Zorvik could not be removed from the programs started at login.");
}

DiagnosticFailure LoginItemError::diagnosticFailure() const
{
    return DiagnosticFailure(DiagnosticFailure::Kind::configuration, m_code);
}

} // namespace zorvik
