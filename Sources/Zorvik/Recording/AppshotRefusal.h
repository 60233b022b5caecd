#pragma once

#include <QString>

namespace zorvik {

/// Why an appshot was not taken. Each case has one localized message.
enum class AppshotRefusal {
    accessibilityNeeded,
    unavailable,
    busy,
    locked,
    noWindow,
    protectedApp,
    excludedApp,
    secureInput,
    privateWindow,
    unverifiedBrowser,
    saveFailed,
};

/// The message shown for `refusal`, in the interface language.
QString message(AppshotRefusal refusal);

} // namespace zorvik
