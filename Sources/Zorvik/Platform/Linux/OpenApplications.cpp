#include "Platform/OpenApplications.h"

#include "AtspiBusTrust.h"
#include "DesktopApplicationIdentity.h"
#include "XcbActiveWindowWatcher.h"

#include <QSet>

#include <memory>

namespace zorvik {

QList<RunningApplication> openApplications()
{
    static std::unique_ptr<XcbActiveWindowWatcher> watcher;
    static std::unique_ptr<DesktopApplicationIdentity> identity;
    if (!watcher)
        watcher = std::make_unique<XcbActiveWindowWatcher>();
    if (!identity)
        identity = std::make_unique<DesktopApplicationIdentity>();
    QList<RunningApplication> applications;
    if (!watcher->isAvailable())
        return applications;
    QSet<QString> seen;
    for (const WindowInfo& window : watcher->windows()) {
        if (window.type != WindowInfo::Type::normal)
            continue;
        RunningApplication application = identity->identify(window);
        if (application.isCurrentProcess)
            continue;
        const QString key = application.applicationID.value_or(application.className);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        applications.append(application);
    }
    return applications;
}

AccessibilityTrust& sessionAccessibilityTrust()
{
    static AtspiBusTrust* trust = new AtspiBusTrust;
    return *trust;
}

} // namespace zorvik
