#pragma once

#include "ModelClientError.h"

namespace zorvik {

/// A provider or model the client refuses to build: a base URL that is not
/// https (http only on a loopback host) or carries user info, a query or a
/// fragment; a key that is empty or holds characters a header cannot carry
/// (line breaks, controls, non-ASCII); an empty model identifier.
class ModelClientConfigurationError final : public ModelClientError {
public:
    enum class Case { invalidBaseURL, invalidAPIKey, invalidModel };

    explicit ModelClientConfigurationError(Case errorCase)
        : ModelClientError(errorCase == Case::invalidBaseURL  ? "model endpoint base URL refused"
                           : errorCase == Case::invalidAPIKey ? "model API key refused"
                                                              : "model identifier refused"),
          m_case(errorCase)
    {
    }

    Case errorCase() const { return m_case; }

    DiagnosticFailure diagnosticFailure() const override
    {
        return DiagnosticFailure(DiagnosticFailure::Kind::configuration);
    }

private:
    Case m_case;
};

} // namespace zorvik
