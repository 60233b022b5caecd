#include "AppUpdater.h"

#include "AppEnvironment.h"

namespace zorvik {

bool AppUpdater::qualifies(const BundleInfo& bundle, const LaunchOptions& options)
{
    if (!bundle.identifier || *bundle.identifier != AppEnvironment::production().bundleID())
        return false;
    const QVariant distribution = bundle.values.value(QLatin1String(distributionKey));
    if (distribution.typeId() != QMetaType::Bool || !distribution.toBool())
        return false;
    return !options.contains(LaunchOptions::demo) && !options.contains(LaunchOptions::snapshot)
        && !options.contains(LaunchOptions::captureStatus);
}

void AppUpdater::start(const BundleInfo& bundle, const LaunchOptions& options)
{
    if (m_decided)
        return;
    m_decided = true;
    // A qualifying build would start its updater here; this platform has none,
    // so the flag only records that the launch qualified.
    m_started = qualifies(bundle, options);
}

} // namespace zorvik
