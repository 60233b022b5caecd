#pragma once

#include "ModelClientError.h"

#include <exception>

namespace zorvik {

/// A retryable failure persisted: every allowed attempt failed, or the next
/// wait would have passed a deadline. `lastError` is the last attempt's error.
class RetryError final : public ModelClientError {
public:
    enum class Reason { maxRetriesExceeded, deadline };

    RetryError(std::exception_ptr lastError, int attempts, Reason reason)
        : ModelClientError("model request failed after " + std::to_string(attempts) + " attempts"),
          m_lastError(std::move(lastError)), m_attempts(attempts), m_reason(reason)
    {
    }

    std::exception_ptr lastError() const { return m_lastError; }
    int attempts() const { return m_attempts; }
    Reason reason() const { return m_reason; }

    DiagnosticFailure diagnosticFailure() const override { return DiagnosticFailure::classify(m_lastError); }

private:
    std::exception_ptr m_lastError;
    int m_attempts;
    Reason m_reason;
};

} // namespace zorvik
