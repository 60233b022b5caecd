#include "AICredentialError.h"

#include "L10n.h"

namespace zorvik {

AICredentialError::AICredentialError(int32_t status)
    : std::runtime_error("keyring status " + std::to_string(status)), m_status(status)
{
}

QString AICredentialError::message() const
{
    switch (m_status) {
    case KeychainStatus::userCanceled:
        return L10n::tr("Keyring authorization was canceled. Retry and allow Zorvik to access the saved key.");
    case KeychainStatus::interactionNotAllowed:
        return L10n::tr(
            "The saved key needs keyring authorization. Retry to allow access; unlock your keyring if prompted.");
    case KeychainStatus::notAvailable:
        return L10n::tr("No keyring is available. Start your desktop's keyring (Secret Service) and retry.");
    default:
        return L10n::tr("Zorvik could not read the saved key. Retry to authorize keyring access.");
    }
}

} // namespace zorvik
