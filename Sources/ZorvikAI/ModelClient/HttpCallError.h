#pragma once

#include "ModelClientError.h"

#include <exception>
#include <optional>

namespace zorvik {

/// The endpoint answered with a status other than 2xx (a redirect included:
/// redirects are never followed), or a request failed in transport, in which
/// case the status is 0 and `cause` holds the TransportError.
class HttpCallError final : public ModelClientError {
public:
    HttpCallError(int statusCode, std::exception_ptr cause, bool retryable,
                  std::optional<qint64> retryAfterMs = std::nullopt)
        : ModelClientError(statusCode > 0 ? "model endpoint answered HTTP status " + std::to_string(statusCode)
                                          : std::string("model endpoint could not be reached")),
          m_statusCode(statusCode), m_cause(std::move(cause)), m_retryable(retryable), m_retryAfterMs(retryAfterMs)
    {
    }

    /// The HTTP status, 0 when there was none.
    int statusCode() const { return m_statusCode; }
    /// The underlying failure, if any.
    std::exception_ptr cause() const { return m_cause; }
    /// Whether sending the same request again may succeed.
    bool isRetryable() const { return m_retryable; }
    /// The wait the endpoint asked for (Retry-After), in milliseconds.
    std::optional<qint64> retryAfterMs() const { return m_retryAfterMs; }

    DiagnosticFailure diagnosticFailure() const override
    {
        if (m_statusCode >= 100 && m_statusCode <= 599)
            return DiagnosticFailure(DiagnosticFailure::Kind::http, m_statusCode);
        return m_cause ? DiagnosticFailure::classify(m_cause) : DiagnosticFailure(DiagnosticFailure::Kind::network);
    }

private:
    int m_statusCode;
    std::exception_ptr m_cause;
    bool m_retryable;
    std::optional<qint64> m_retryAfterMs;
};

} // namespace zorvik
