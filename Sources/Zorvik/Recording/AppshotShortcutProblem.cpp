#include "AppshotShortcutProblem.h"

#include "L10n.h"

namespace zorvik {

QString AppshotShortcutProblem::message() const
{
    switch (m_case) {
    case typesText:
        return L10n::tr("Add Ctrl or Super so the keys don't type text.");
    case usedByApps:
        return L10n::tr("Most apps already use this shortcut.");
    case usedBySystem:
        return L10n::tr("The system already uses this shortcut.");
    case usedByAnotherApp:
        return L10n::tr("Another app is using this shortcut.");
    case unavailable:
        return L10n::tr("The system didn't accept this shortcut.");
    }
    return {};
}

} // namespace zorvik
