#pragma once

#include "DiagnosticFailure.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace zorvik {

/// The result codes of the secret-store calls (0 is success).
struct KeychainStatus {
    static constexpr int32_t success = 0;
    /// The user dismissed the unlock prompt.
    static constexpr int32_t userCanceled = -128;
    /// No item for the account.
    static constexpr int32_t itemNotFound = -25300;
    /// The item is locked and prompts are not allowed right now.
    static constexpr int32_t interactionNotAllowed = -25308;
    /// No keyring (Secret Service) is running.
    static constexpr int32_t notAvailable = -25291;
    /// Any other failure of the secret store.
    static constexpr int32_t failed = -26276;
};

/// A failing secret-store call, with a message for the user. The message
/// never carries the key or the store's own error text.
class AICredentialError : public std::runtime_error, public DiagnosticClassifiable {
public:
    explicit AICredentialError(int32_t status);

    int32_t status() const { return m_status; }
    /// The localized message of the status.
    QString message() const;
    DiagnosticFailure diagnosticFailure() const override { return DiagnosticFailure::keychain(m_status); }

private:
    int32_t m_status;
};

} // namespace zorvik
