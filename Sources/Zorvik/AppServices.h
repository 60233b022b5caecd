#pragma once

#include "Onboarding/OnboardingStep.h"
#include "SnapshotState.h"
#include "AppEnvironment.h"
#include "UserDefaults.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zorvik {

class ActivityService;
class AIService;
class DiagnosticLog;
class LaunchAtLogin;

/// What start-up and shut-down ask of the recording controller.
class RecordingControl {
public:
    virtual ~RecordingControl() = default;
    /// Created for a preview launch: no history opened, nothing recorded.
    virtual bool isPreview() const = 0;
    /// Re-reads the permissions (after onboarding).
    virtual void refreshPermissions() = 0;
    /// Stops the recorder, ends the open capture span and returns once every
    /// queued store write is in the file.
    virtual void shutdown() = 0;
    /// The recording controller itself, which the panel's screens read; null
    /// for a stand-in without one.
    virtual ActivityService* service() { return nullptr; }
};

/// How start-up creates the recording controller.
struct RecordingSetup {
    bool preview = false;
    UserDefaults defaults = AppEnvironment::current().defaults();
    DiagnosticLog* diagnostics = nullptr;
    /// False for snapshots: the recorder never starts and nothing is recorded.
    bool allowsBackgroundWork = true;
};

/// A service that start-up starts and shut-down stops (the timeline recaps,
/// the morning note, appshots).
class BackgroundService {
public:
    virtual ~BackgroundService() = default;
    virtual bool isStarted() const = 0;
    /// The recaps: marks started, schedules the next period boundary and refreshes.
    virtual void start() = 0;
    virtual void stop() = 0;
};

/// The status item and the panel that shows the root controller.
class PanelControl {
public:
    virtual ~PanelControl() = default;
    /// The status item and the Escape handling; called once at start-up.
    virtual void install() = 0;
    virtual void openPanel(bool openingSettings) = 0;
    virtual void dismissPanel() = 0;
};

/// The first-run window.
class OnboardingControl {
public:
    virtual ~OnboardingControl() = default;
    /// The window, or null when it could not be made.
    virtual QWidget* window() = 0;
    /// The view that shows the steps (what an onboarding snapshot renders).
    virtual QWidget* pageView() = 0;
    virtual void present(bool playingIntro) = 0;
    /// Called once when the window finishes: (completed, openingSettings),
    /// after `onboardingVersion` 2 is written and the window closed.
    std::function<void(bool, bool)> onFinish;
};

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
    /// The panel; the recap and morning-note services (either may be null) go to its chat page.
    std::function<std::unique_ptr<PanelControl>(RecordingControl&, LaunchAtLogin&, BackgroundService* summaries,
                                                BackgroundService* morningNote)>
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
