#pragma once

#include "LaunchOptions.h"

#include <QString>

#include <optional>

namespace zorvik {

/// What one launch does, decided from the command line and two settings
/// alone, before anything starts.
struct LaunchPlan {
    enum class Opening { nothing, panel, onboarding };

    /// Print the accessibility line and quit; nothing else starts.
    bool printsCaptureStatus = false;
    /// Hand over to a running copy (and quit) when there is one.
    bool usesSingleInstance = false;
    /// Sample content, no recording.
    bool isPreview = false;
    /// Recaps, appshots and the launch-at-login default.
    bool startsBackgroundWork = false;
    /// Render this file and quit.
    std::optional<QString> snapshotPath;
    /// With a snapshot path: the state to render.
    std::optional<QString> snapshotState;
    /// What opens once start-up is done (nothing in snapshot mode).
    Opening opening = Opening::nothing;
    /// `hasShownInitialPopover` is written true.
    bool marksInitialPanelShown = false;

    /// `onboardingVersion` below 2 means onboarding was not completed.
    static LaunchPlan make(const LaunchOptions& options, int onboardingVersion, bool hasShownInitialPanel);

    friend bool operator==(const LaunchPlan&, const LaunchPlan&) = default;
};

} // namespace zorvik
