#pragma once

#include "ModelClientError.h"

namespace zorvik {

/// The connection failed: name lookup, refusal, TLS, a connection closed
/// before the whole answer arrived. `networkError` is the
/// QNetworkReply::NetworkError value.
class TransportError final : public ModelClientError {
public:
    explicit TransportError(int networkError)
        : ModelClientError("model endpoint transport error " + std::to_string(networkError)),
          m_networkError(networkError)
    {
    }

    int networkError() const { return m_networkError; }

    DiagnosticFailure diagnosticFailure() const override { return DiagnosticFailure::network(m_networkError); }

private:
    int m_networkError;
};

} // namespace zorvik
