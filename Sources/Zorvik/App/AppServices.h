#pragma once

#include "App/SnapshotState.h"
#include "Onboarding/OnboardingControl.h"
#include "Onboarding/OnboardingStep.h"
#include "Panel/PanelControl.h"
#include "Recording/BackgroundService.h"
#include "Recording/RecordingControl.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zorvik {

class AIService;
class LaunchAtLogin;

/// What a panel snapshot is made from.
struct PanelSnapshotRequest {
    RecordingControl& activity;
    LaunchAtLogin& launchAtLogin;
    SnapshotState state;
};

/// The services the app shell starts, each made on first use. A member that is
/// empty is a service this build does not have: start-up skips what needs it.
struct AppServices {
    std::function<std::unique_ptr<RecordingControl>(const RecordingSetup&)> makeRecording;
    /// The AI facade over the recording controller; made once, on first use.
    std::function<AIService*(RecordingControl&)> makeAI;
    /// The background services that work through the AI facade (null when this build has none).
    std::function<std::unique_ptr<BackgroundService>(RecordingControl&, AIService*)> makeTimelineSummaries;
    std::function<std::unique_ptr<BackgroundService>(RecordingControl&, AIService*)> makeMorningNote;
    /// Appshots with their feedback (flash, toast, captured-content window) wired.
    std::function<std::unique_ptr<BackgroundService>(RecordingControl&)> makeAppshots;
    /// The panel; the recap and morning-note services (either may be null) go to its chat page,
    /// the appshot service (may be null) to its settings.
    std::function<std::unique_ptr<PanelControl>(RecordingControl&, LaunchAtLogin&, BackgroundService* summaries,
                                                BackgroundService* morningNote, BackgroundService* appshots)>
        makePanel;
    /// The panel content of a snapshot, with its state applied; null when the
    /// screen of that state cannot be rendered by this build.
    std::function<std::unique_ptr<QWidget>(const PanelSnapshotRequest&)> makePanelSnapshot;
    std::function<std::unique_ptr<OnboardingControl>(RecordingControl&, LaunchAtLogin&, OnboardingStep step,
                                                     bool isSnapshot)>
        makeOnboarding;

    /// The services of this build.
    static AppServices available();
};

} // namespace zorvik
