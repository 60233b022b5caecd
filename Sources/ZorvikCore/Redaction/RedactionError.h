#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// Detection could not run to its end. The text must then be treated as
/// unsafe: a failed search never means that nothing was found.
class RedactionError : public std::runtime_error {
public:
    enum class Case { patternInvalid, matchingFailed };

    /// `status` is the ICU error code (its name only, never any text).
    RedactionError(Case errorCase, int status);
    Case errorCase() const { return m_case; }
    int status() const { return m_status; }
    /// The localized message.
    QString message() const;

private:
    Case m_case;
    int m_status;
};

} // namespace zorvik
