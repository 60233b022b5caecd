#pragma once

#include "ModelClientError.h"

namespace zorvik {

/// The client's own deadline passed: the whole generation's or one step's.
/// The request in flight was stopped; this is never retried.
class ModelTimeoutError final : public ModelClientError {
public:
    enum class Which { total, step };

    explicit ModelTimeoutError(Which which)
        : ModelClientError(which == Which::total ? "model request passed its total time limit"
                                                 : "model request passed its step time limit"),
          m_which(which)
    {
    }

    Which which() const { return m_which; }

    DiagnosticFailure diagnosticFailure() const override
    {
        return DiagnosticFailure(DiagnosticFailure::Kind::timeout);
    }

private:
    Which m_which;
};

} // namespace zorvik
