#pragma once

#include "MCPClientBeacon.h"

#include "Onboarding/OnboardingControl.h"
#include "Onboarding/OnboardingDoneDemo.h"
#include "Onboarding/OnboardingPage.h"
#include "Onboarding/OnboardingStep.h"
#include "Onboarding/PermissionHandoff.h"

#include "Recording/AppshotShortcut.h"

#include "AIConfiguration.h"
#include "Clock.h"
#include "UserDefaults.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class ActivityService;
class AIService;
class LaunchAtLogin;
class OnboardingAgentScene;
class OnboardingMenuBarScene;
class OnboardingModelForm;
class OnboardingPermissionCard;
class OnboardingView;

/// Runs the first-run window: one fixed-size window whose content is the page
/// view, seven steps from the welcome cover to the closing summary; what each
/// page says and what its buttons do, when accessibility is asked for, when
/// recording is switched on, how the model connection is tested and saved,
/// and when onboarding counts as done (`onboardingVersion` 2).
class OnboardingWindowController final : public QObject, public OnboardingControl {
    Q_OBJECT
public:
    static constexpr int total = 7;
    static constexpr double advanceDelay = 0.9;
    static constexpr double overdueRecheck = 13;
    static constexpr const char* onboardingVersionKey = "onboardingVersion";

    /// The platform seams.
    struct Dependencies {
        std::shared_ptr<const Clock> clock;
        /// Trust of the session's accessibility (read, and asked for on the user's click).
        PermissionHandoff::Source accessibility;
        /// Window images; there is no such permission on X11.
        PermissionHandoff::Source screenRecording;
        /// Runs `work` on the main thread `seconds` from now.
        std::function<void(double seconds, std::function<void()> work)> after;
        std::function<void()> relaunch;
        /// The native recorder runs.
        std::function<bool()> isRecorderRunning;
        /// Where "onboardingVersion" is written; the environment's defaults when absent.
        std::optional<UserDefaults> defaults;
    };

    OnboardingWindowController(ActivityService& activity, AIService* ai, LaunchAtLogin* launchAtLogin,
                               OnboardingStep step, bool isSnapshot, Dependencies dependencies = {},
                               QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // OnboardingControl
    QWidget* window() override;
    QWidget* pageView() override;
    void present(bool playingIntro) override;

    OnboardingStep step() const { return m_step; }
    OnboardingView& view() const { return *m_pageView; }
    PermissionHandoff& handoff() const { return *m_handoff; }
    OnboardingModelForm& modelForm();
    OnboardingPermissionCard& permissionCard();
    OnboardingDoneDemo& doneDemo();
    bool isFinishing() const { return m_isFinishing; }
    void applicationWillQuit() override;
    /// The page of a step in the current state.
    OnboardingPage page(OnboardingStep step);
    /// The rows of the closing summary.
    QList<OnboardingDoneDemo::Item> summary();

    /// The body of the window-image step for a shortcut.
    static QString screenRecordingBody(const AppshotShortcut& shortcut);
    /// Whether window images need no permission for a window on Qt platform
    /// `platformName` in a Wayland session or not: on X11 they need none, under
    /// Wayland the desktop decides. A window on no display (a snapshot) counts
    /// as one on the session's own display server, so that it shows the steps
    /// the live window shows there.
    static bool windowImagesNeedNoPermission(const QString& platformName, bool waylandSession);

    // The page view's four actions (Return, Enter and Escape arrive through them).
    void primary();
    void secondary();
    void back();
    void cancel();

private:
    void enter(OnboardingStep next);
    void render();
    /// Starts the entrance of the step's picture.
    void playDemoEntrance();
    /// The agents' access switch of the settings, as its file says.
    /// The agent client that last connected to the MCP server, if any.
    std::optional<MCPClientBeacon> lastClient() const;
    bool mcpAccessEnabled() const;
    void retireStepWork();
    void removeReadyObserver();
    void removeConnectionObserver();
    void startRecording();
    void persistRecordingPreference();
    void permissionPrimary(PermissionHandoff& handoff, OnboardingStep step);
    void permissionWasGranted(OnboardingStep step);
    void connectModel();
    void connectionChanged(const AIConfiguration& draft, const std::optional<QString>& key);
    void finish(bool completed, bool openingSettings);
    void windowWillClose();
    bool isGranted(OnboardingStep step) const;
    bool recorderRuns() const;
    void later(double seconds, std::function<void(OnboardingWindowController&)> work);
    UserDefaults versionDefaults() const;

    ActivityService& m_activity;
    QPointer<AIService> m_ai;
    LaunchAtLogin* m_launchAtLogin = nullptr;
    bool m_isSnapshot = false;
    Dependencies m_dependencies;
    std::unique_ptr<QWidget> m_window;
    OnboardingView* m_pageView = nullptr;
    std::unique_ptr<PermissionHandoff> m_handoff;
    std::unique_ptr<PermissionHandoff> m_screenHandoff;
    OnboardingStep m_step = OnboardingStep::welcome;
    std::optional<OnboardingStep> m_renderedStep;
    QMetaObject::Connection m_readyObserver;
    QList<QMetaObject::Connection> m_stepObservers;
    QMetaObject::Connection m_connectionObserver;
    bool m_isFinishing = false;
    std::unique_ptr<OnboardingPermissionCard> m_permissionCard;
    std::unique_ptr<OnboardingPermissionCard> m_screenRecordingCard;
    std::unique_ptr<OnboardingModelForm> m_modelForm;
    std::unique_ptr<OnboardingDoneDemo> m_doneDemo;
    std::unique_ptr<OnboardingMenuBarScene> m_captureScene;
    std::unique_ptr<OnboardingAgentScene> m_agentScene;
    std::shared_ptr<QObject> m_trustSource;
};

} // namespace zorvik
