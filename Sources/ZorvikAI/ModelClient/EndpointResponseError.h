#pragma once

#include "ModelClientError.h"

namespace zorvik {

/// A 2xx answer the client cannot use: not a JSON object (invalid UTF-8
/// included), without `choices` or a message, or larger than the client
/// accepts. Never retried.
class EndpointResponseError final : public ModelClientError {
public:
    enum class Case { malformed, tooLarge };

    explicit EndpointResponseError(Case errorCase)
        : ModelClientError(errorCase == Case::tooLarge ? "model endpoint answer too large"
                                                       : "model endpoint answer malformed"),
          m_case(errorCase)
    {
    }

    Case errorCase() const { return m_case; }

    DiagnosticFailure diagnosticFailure() const override
    {
        return DiagnosticFailure(DiagnosticFailure::Kind::invalidResponse);
    }

private:
    Case m_case;
};

} // namespace zorvik
