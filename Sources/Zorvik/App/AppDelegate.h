#pragma once

#include "App/AppServices.h"
#include "AppUpdater.h"
#include "BundleInfo.h"
#include "LaunchOptions.h"
#include "LaunchPlan.h"
#include "AppEnvironment.h"
#include "UserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMenuBar;
#include <QWidget>

namespace zorvik {

class DiagnosticLog;
class LaunchAtLogin;
class SessionEndMonitor;
class SingleInstance;
class TerminationSignals;

/// The desktop app's process: start-up with its command-line modes, the
/// single running copy, the services (each made on first use and kept until
/// the process ends), the snapshot mode, the onboarding hand-off, and one
/// guarded shut-down for Quit, termination signals and the end of the session.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    enum class TerminateReply { now, later };

    /// What the process runs in; tests give temporary places.
    struct Environment {
        BundleInfo bundle;
        UserDefaults defaults = AppEnvironment::current().defaults();
        DiagnosticLog* diagnostics = nullptr;
        /// Where the single-instance lock and socket live (empty: the runtime folder).
        QString runtimeDirectory;
        /// Ends the process at once with a status, skipping shut-down.
        std::function<void(int)> exitNow;
        /// Catch SIGTERM, SIGINT and SIGHUP and watch for the session ending.
        bool watchesTermination = true;
    };

    static constexpr const char* hasShownInitialPanelKey = "hasShownInitialPopover";
    static constexpr const char* onboardingVersionKey = "onboardingVersion";

    AppDelegate(LaunchOptions options, AppServices services, Environment environment, QObject* parent = nullptr);
    ~AppDelegate() override;

    /// The line of `--capture-status`: {"accessibility":true} or {"accessibility":false}.
    static QByteArray captureStatusLine(bool trusted);

    /// Start-up, once, from inside the event loop.
    void applicationDidFinishLaunching();
    /// The guarded shut-down; a second request answers later and does nothing.
    TerminateReply applicationShouldTerminate();
    /// The process is ending (the event loop has quit).
    void applicationWillTerminate();
    /// Quit, a termination signal or the end of the session: shut down, then leave the event loop.
    void requestTermination();
    /// Another copy was started: bring this one forward.
    void handleReopen();

    const LaunchOptions& options() const { return m_options; }
    const LaunchPlan& plan() const { return m_plan; }
    bool isPreviewLaunch() const { return m_plan.isPreview; }
    bool activityInitialized() const { return m_activityInitialized; }
    bool terminationRequested() const { return m_terminationRequested; }

    // The services, made on first use; null when this build has none.
    RecordingControl* activity() const { return m_activity.get(); }
    /// The AI facade, made on first use (null when this build has none).
    AIService* ai();
    BackgroundService* summaries();
    BackgroundService* morningNote();
    BackgroundService* appshots();
    PanelControl* panelController();
    LaunchAtLogin& launchAtLogin();
    const AppUpdater& updater() const { return m_updater; }
    /// The main menu, whose actions each window of the app installs.
    QMenuBar* mainMenu() const { return m_mainMenu.get(); }

    void startAppshots();
    /// Gives the status menu its appshot item and hangs the appshot toast from the tray icon.
    void connectAppshotsToStatusItem();
    void applyLaunchAtLoginDefault();
    void showOnboarding();
    void openPanel(bool openingSettings = false);
    void dismissPanel();

    QWidget* snapshotWindow() const { return m_snapshotWindow; }

    /// Every quit of the application object, whoever asks for it (the session
    /// manager at logout too), goes through the guarded shut-down first.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    /// Start-up has finished (after the snapshot was scheduled or what opens was opened).
    void started();

private:
    void startBackgroundWork();
    void runSnapshot(const QString& path, const std::optional<QString>& stateName);
    void showSnapshotWindow(const SnapshotState& state);
    void showOnboardingSnapshot(const SnapshotState& state);
    void saveSnapshot(const QString& path);
    void failSnapshot(const QString& message);
    void finishOnboarding(bool completed, bool openingSettings);
    int onboardingVersion() const;

    LaunchOptions m_options;
    AppServices m_services;
    Environment m_environment;
    LaunchPlan m_plan;

    bool m_started = false;
    bool m_activityInitialized = false;
    bool m_terminationRequested = false;
    bool m_willTerminateDone = false;

    AppUpdater m_updater;
    std::unique_ptr<QMenuBar> m_mainMenu;
    std::unique_ptr<SingleInstance> m_instance;
    TerminationSignals* m_signals = nullptr;
    std::unique_ptr<SessionEndMonitor> m_sessionEnd;

    std::unique_ptr<RecordingControl> m_activity;
    /// The app's one AI facade (owned by the recording controller).
    QPointer<AIService> m_ai;
    std::unique_ptr<BackgroundService> m_summaries;
    std::unique_ptr<BackgroundService> m_morningNote;
    std::unique_ptr<BackgroundService> m_appshots;
    std::unique_ptr<PanelControl> m_panel;
    std::unique_ptr<LaunchAtLogin> m_launchAtLogin;
    std::unique_ptr<OnboardingControl> m_onboarding;

    QPointer<QWidget> m_snapshotWindow;
    QPointer<QWidget> m_snapshotView;
    bool m_snapshotRoundCorners = true;
};

} // namespace zorvik
