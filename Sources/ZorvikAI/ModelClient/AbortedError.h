#pragma once

#include "ModelClientError.h"

namespace zorvik {

/// The abort signal stopped the generation; the request in flight, if any,
/// was stopped and nothing more was sent.
class AbortedError final : public ModelClientError {
public:
    AbortedError() : ModelClientError("model request aborted") {}

    DiagnosticFailure diagnosticFailure() const override
    {
        return DiagnosticFailure(DiagnosticFailure::Kind::cancelled);
    }
};

} // namespace zorvik
