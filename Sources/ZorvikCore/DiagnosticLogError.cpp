#include "DiagnosticLogError.h"

namespace zorvik {

const char* DiagnosticLogError::description(Case value)
{
    switch (value) {
    case Case::unavailable:
        return "Local diagnostics are unavailable.";
    case Case::unsafeLocation:
        return "The diagnostics location is not a private regular file or directory.";
    case Case::exportFailed:
        return "The diagnostics file could not be saved.";
    }
    return "Local diagnostics are unavailable.";
}

DiagnosticLogError::DiagnosticLogError(Case value) : std::runtime_error(description(value)), m_case(value) {}

QString DiagnosticLogError::message() const { return QString::fromLatin1(description(m_case)); }

} // namespace zorvik
