#include "AppshotRefusal.h"

#include "L10n.h"

namespace zorvik {

QString message(AppshotRefusal refusal)
{
    switch (refusal) {
    case AppshotRefusal::accessibilityNeeded:
        return L10n::tr("Allow Accessibility to take appshots");
    case AppshotRefusal::unavailable:
        return L10n::tr("Local history isn't open yet");
    case AppshotRefusal::busy:
        return L10n::tr("Still saving the last appshot");
    case AppshotRefusal::locked:
        return L10n::tr("Unlock your screen to take an appshot");
    case AppshotRefusal::noWindow:
        return L10n::tr("No window to capture");
    case AppshotRefusal::protectedApp:
        return L10n::tr("This app is never captured");
    case AppshotRefusal::excludedApp:
        return L10n::tr("This app is excluded");
    case AppshotRefusal::secureInput:
        return L10n::tr("Skipped — secure context");
    case AppshotRefusal::privateWindow:
        return L10n::tr("Skipped — private browsing window");
    case AppshotRefusal::unverifiedBrowser:
        return L10n::tr("Skipped — couldn't confirm this isn't a private window");
    case AppshotRefusal::saveFailed:
        return L10n::tr("Couldn't save the appshot");
    }
    return {};
}

} // namespace zorvik
