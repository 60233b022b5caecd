#pragma once

#include "ModelClientError.h"

namespace zorvik {

/// A tool call that never reached a tool: no tool of that name, or arguments
/// that are not one JSON object or that the tool's decoder refused (the
/// decoder's own error is then the cause).
class ModelToolCallError final : public ModelClientError {
public:
    enum class Case { unknownTool, invalidArguments };

    ModelToolCallError(Case errorCase, std::exception_ptr cause = nullptr)
        : ModelClientError(errorCase == Case::unknownTool ? "model called an unknown tool"
                                                          : "model sent tool arguments that do not decode"),
          m_case(errorCase), m_cause(std::move(cause))
    {
    }

    Case errorCase() const { return m_case; }
    std::exception_ptr cause() const { return m_cause; }

    DiagnosticFailure diagnosticFailure() const override
    {
        return DiagnosticFailure(DiagnosticFailure::Kind::invalidResponse);
    }

private:
    Case m_case;
    std::exception_ptr m_cause;
};

} // namespace zorvik
