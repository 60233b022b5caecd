#pragma once

#include "ModelClientError.h"
#include "ModelFinishReason.h"

namespace zorvik {

/// The model's text did not give the structured object asked for: it is not
/// JSON, not an object, or does not decode into the result type.
class NoObjectGeneratedError final : public ModelClientError {
public:
    explicit NoObjectGeneratedError(ModelFinishReason finishReason)
        : ModelClientError("model answer held no usable object"), m_finishReason(finishReason)
    {
    }

    /// The finish reason of the generation whose text failed.
    ModelFinishReason finishReason() const { return m_finishReason; }

    DiagnosticFailure diagnosticFailure() const override
    {
        return DiagnosticFailure(DiagnosticFailure::Kind::invalidResponse);
    }

private:
    ModelFinishReason m_finishReason;
};

} // namespace zorvik
