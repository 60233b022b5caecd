#include "LaunchPlan.h"

namespace zorvik {

LaunchPlan LaunchPlan::make(const LaunchOptions& options, int onboardingVersion, bool hasShownInitialPanel)
{
    LaunchPlan plan;
    if (options.contains(LaunchOptions::captureStatus)) {
        plan.printsCaptureStatus = true;
        return plan;
    }
    const bool demo = options.contains(LaunchOptions::demo);
    const bool snapshot = options.contains(LaunchOptions::snapshot);
    plan.usesSingleInstance = !snapshot && !demo;
    plan.isPreview = options.isPreviewLaunch();
    plan.startsBackgroundWork = !plan.isPreview && !snapshot;

    // "--snapshot" with no value is no snapshot mode, though still a preview
    // launch (the program itself refuses that command line before, see problem()).
    plan.snapshotPath = options.argument(LaunchOptions::snapshot);
    if (plan.snapshotPath) {
        plan.snapshotState = options.argument(LaunchOptions::snapshotState);
        return plan;
    }

    if (options.contains(LaunchOptions::onboarding) || onboardingVersion < 2) {
        plan.opening = demo ? Opening::panel : Opening::onboarding;
    } else if (demo) {
        plan.opening = Opening::panel;
    } else if (!hasShownInitialPanel || options.contains(LaunchOptions::show)
               || options.contains(LaunchOptions::preview)) {
        plan.opening = Opening::panel;
        plan.marksInitialPanelShown = true;
    }
    return plan;
}

} // namespace zorvik
