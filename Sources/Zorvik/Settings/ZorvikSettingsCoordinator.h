#pragma once

#include "Settings/SettingsPage.h"

#include "Recording/AppshotShortcutProblem.h"
#include "Keys/CarbonHotKey.h"
#include "Recording/ShortcutRecording.h"
#include "Platform/RunningApplication.h"
#include "Settings/SettingsPageActions.h"
#include "Settings/SettingsPageState.h"

#include "DiagnosticSummary.h"
#include "Settings/MCPSettingsViewController.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QClipboard;
class QMenu;

namespace zorvik {

class AccessibilityTrust;

class ActivityService;
class AppshotShortcutControl;
class AppshotShortcutRecorder;
class DiagnosticLog;
class DiagnosticsController;
class LaunchAtLogin;
class MCPSettingsViewController;
class SettingsAIState;
class SettingsPageView;
class SettingsRecapControl;

/// The controller behind the settings pages of the panel. It turns the state
/// of the app's services into one snapshot, builds a page from it with its
/// own handlers as the page's actions, carries the actions out and tells the
/// panel to rebuild only when the snapshot really changed. It owns the
/// shortcut recorder and the MCP settings page. Main thread only.
class ZorvikSettingsCoordinator final : public QObject, public SettingsPage {
    Q_OBJECT
public:
    /// The desktop's side of the settings: replaced by fakes in tests.
    struct System {
        /// The accessibility trust, without prompting.
        std::function<bool()> accessibilityTrusted;
        /// Asks the desktop to turn accessibility on (the user's own action).
        std::function<void()> requestAccessibility;
        /// Tells of every change of the trust, so the page follows it live (may stay null).
        AccessibilityTrust* accessibilityTrust = nullptr;
        /// The open applications, for the excluded-applications menu.
        std::function<QList<RunningApplication>()> openApplications;
        /// Shows the menu at `position` in `view`; the chosen action triggers itself.
        std::function<void(QMenu& menu, QWidget* view, QPoint position)> popUpMenu;
        /// Asks before clearing the history; true for "Clear history".
        std::function<bool(QWidget* parent)> confirmClearHistory;
        /// The system's own shortcuts, which a new appshot shortcut may not take.
        std::function<QSet<CarbonHotKey>()> systemShortcuts;
        std::function<void()> quit;
        QClipboard* clipboard = nullptr;

        /// The running desktop's parts.
        static System desktop();
    };

    ZorvikSettingsCoordinator(ActivityService& activity, LaunchAtLogin* launchAtLogin,
                              AppshotShortcutControl* appshots, DiagnosticLog& diagnostics,
                              DiagnosticsController* diagnosticsController, System system = System::desktop(),
                              QObject* parent = nullptr);
    ~ZorvikSettingsCoordinator() override;

    // SettingsPage
    QWidget* makeView(QWidget* presentingIn) override;
    SettingsSection section() const override { return m_section; }
    void setSection(SettingsSection section) override { m_section = section; }
    void showSection(SettingsSection section) override;
    void goBack() override;
    void refresh() override;
    bool isRecordingShortcut() const override;
    bool endShortcutRecording() override;

    /// The AI facade the AI rows read (absent in preview).
    void setAIState(SettingsAIState* ai);
    /// Installed with the chat: the recap service (may stay absent).
    void setSummaryService(TimelineSummaryService* service) override;

    /// The desktop's confirmation before the history is cleared: a modal
    /// alert over `parent` whose Cancel takes Return and Escape; true only
    /// when "Clear history" was chosen.
    static bool askBeforeClearingHistory(QWidget* parent);

    /// The snapshot as it is now.
    SettingsPageState makeState() const;
    /// The snapshot of the page last built; absent before the first.
    const std::optional<SettingsPageState>& renderedState() const { return m_renderedState; }
    AppshotShortcutRecorder& shortcutRecorder() { return *m_shortcutRecorder; }
    DiagnosticsController& diagnosticsController() { return *m_diagnosticsController; }
    MCPSettingsViewController* mcpSettings() const { return m_mcpSettings; }
    /// The actions the next page gets (tests raise them directly).
    SettingsPageActions makeActions();

    /// An item of the excluded-applications menu was chosen.
    void toggleExcludedApp(QAction* item);

    /// The diagnostic summary of this installation (cloud AI reads as off
    /// while the app has no AI service).
    std::optional<DiagnosticSummary> diagnosticSummary() const;

    /// The hours `setTodoInterval` accepts, stored under this key.
    static constexpr const char* todoRefreshHoursKey = "todoRefreshHours";

private:
    void finishRecording(const ShortcutRecording::Outcome& outcome);
    void finish();
    void toggleShortcutRecording();
    void chooseExcludedApps();
    void copyHistoryPrompt();
    void confirmClearHistory();
    void exportDiagnostics();
    void setTodoInterval(int hours);
    void setMaskPersonalData(bool on);
    void content();

    ActivityService& m_activity;
    LaunchAtLogin* m_launchAtLogin;
    AppshotShortcutControl* m_appshots;
    std::unique_ptr<AppshotShortcutRecorder> m_shortcutRecorder;
    std::optional<AppshotShortcutProblem> m_shortcutRejection;
    DiagnosticLog& m_diagnostics;
    std::unique_ptr<DiagnosticsController> m_ownedDiagnosticsController;
    DiagnosticsController* m_diagnosticsController;
    System m_system;
    QPointer<QWidget> m_presentationView;
    SettingsAIState* m_ai = nullptr;
    std::unique_ptr<SettingsRecapControl> m_recaps;
    QPointer<MCPSettingsViewController> m_mcpSettings;
    bool m_showsMCPSettings = false;
    bool m_settingsShowsDatabasePath = false;
    std::optional<QString> m_promptCopyNotice;
    bool m_promptCopyFailed = false;
    std::optional<SettingsPageState> m_renderedState;
    SettingsSection m_section = SettingsSection::main;
};

} // namespace zorvik
