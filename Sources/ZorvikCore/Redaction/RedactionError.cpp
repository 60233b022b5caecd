#include "Redaction/RedactionError.h"

#include "L10n.h"

#include <unicode/utypes.h>

namespace zorvik {

namespace {
std::string describe(RedactionError::Case errorCase, int status)
{
    const char* what = errorCase == RedactionError::Case::patternInvalid ? "redaction pattern failed to compile"
                                                                         : "redaction matching failed";
    return std::string(what) + " (" + u_errorName(static_cast<UErrorCode>(status)) + ")";
}
} // namespace

RedactionError::RedactionError(Case errorCase, int status)
    : std::runtime_error(describe(errorCase, status))
    , m_case(errorCase)
    , m_status(status)
{
}

QString RedactionError::message() const
{
    switch (m_case) {
    case Case::patternInvalid:
        return L10n::tr("Secret detection could not start, so the text was withheld.");
    case Case::matchingFailed:
        return L10n::tr("Secret detection could not finish, so the text was withheld.");
    }
    return QString();
}

} // namespace zorvik
