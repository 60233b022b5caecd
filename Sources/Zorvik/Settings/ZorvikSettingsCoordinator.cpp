#include "ZorvikSettingsCoordinator.h"

#include "Recaps/TimelineSummarySettingsControl.h"

#include "Recording/ActivityService.h"
#include "Recording/AppshotShortcutRules.h"
#include "Recording/SystemShortcuts.h"
#include "Platform/LaunchAtLogin.h"
#include "Platform/LoginItemService.h"
#include "Platform/AccessibilityTrust.h"
#include "Platform/OpenApplications.h"
#include "Platform/WindowActivation.h"
#include "Recording/AppshotShortcutControl.h"
#include "Settings/AppshotShortcutRecorder.h"
#include "Settings/DiagnosticsController.h"
#include "Settings/MCPSettingsViewController.h"
#include "Settings/SettingsAIState.h"
#include "Settings/SettingsPageView.h"
#include "Recaps/SettingsRecapControl.h"

#include "AppEnvironment.h"
#include "DiagnosticLog.h"
#include "BundleInfo.h"
#include "L10n.h"
#include "LanguagePreference.h"
#include "Prompts/HistoryQueryPrompt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QTimeZone>

#include <algorithm>

namespace zorvik {

namespace {

std::optional<DiagnosticOperation> sectionOperation(SettingsSection section)
{
    switch (section) {
    case SettingsSection::main: return DiagnosticOperation::pageSettings;
    case SettingsSection::capture: return DiagnosticOperation::settingsCapture;
    case SettingsSection::agent: return DiagnosticOperation::settingsAgent;
    case SettingsSection::diagnostics: return DiagnosticOperation::settingsDiagnostics;
    }
    return std::nullopt;
}

// The running kernel's version numbers ("6.1.0-18-amd64" gives 6, 1, 0).
std::array<qint64, 3> systemVersion()
{
    std::array<qint64, 3> numbers { 0, 0, 0 };
    const QString kernel = QSysInfo::kernelVersion();
    qsizetype part = 0;
    qsizetype index = 0;
    while (part < 3 && index < kernel.size()) {
        qint64 value = 0;
        bool any = false;
        while (index < kernel.size() && kernel.at(index).isDigit() && value < 1000000) {
            value = value * 10 + kernel.at(index).digitValue();
            ++index;
            any = true;
        }
        if (!any)
            break;
        numbers[size_t(part++)] = value;
        if (index >= kernel.size() || kernel.at(index) != QLatin1Char('.'))
            break;
        ++index;
    }
    return numbers;
}

} // namespace

ZorvikSettingsCoordinator::System ZorvikSettingsCoordinator::System::desktop()
{
    System system;
    system.accessibilityTrusted = [] { return sessionAccessibilityTrust().isTrusted(); };
    system.requestAccessibility = [] { sessionAccessibilityTrust().requestTrust(); };
    system.accessibilityTrust = &sessionAccessibilityTrust();
    system.openApplications = [] { return zorvik::openApplications(); };
    system.popUpMenu = [](QMenu& menu, QWidget* view, QPoint position) { menu.exec(view->mapToGlobal(position)); };
    system.confirmClearHistory = &ZorvikSettingsCoordinator::askBeforeClearingHistory;
    system.systemShortcuts = [] { return SystemShortcuts::enabled(); };
    system.quit = [] { QCoreApplication::quit(); };
    system.clipboard = QGuiApplication::clipboard();
    return system;
}

bool ZorvikSettingsCoordinator::askBeforeClearingHistory(QWidget* parent)
{
    // One confirmation at a time: a second request while it is open (the
    // button behind it pressed through the accessibility interface) brings
    // the open one forward and is answered by it alone.
    static QPointer<QMessageBox> shown;
    if (shown) {
        shown->raise();
        WindowActivation::activate(shown);
        return false;
    }
    QMessageBox alert(parent);
    shown = &alert;
    alert.setObjectName(QStringLiteral("clear-history-confirmation"));
    alert.setIcon(QMessageBox::Warning);
    alert.setText(L10n::tr("Clear local history?"));
    alert.setInformativeText(L10n::tr("This removes all recorded events and saved moments from this computer. Recording will be paused. Saved conversations are kept."));
    QPushButton* cancel = alert.addButton(L10n::tr("Cancel"), QMessageBox::RejectRole);
    QPushButton* clear = alert.addButton(L10n::tr("Clear history"), QMessageBox::DestructiveRole);
    // Return and Escape both keep the history: Cancel is the default button
    // and holds the focus. Only a click on "Clear history", or the keyboard
    // focus moved there on purpose, clears it.
    alert.setDefaultButton(cancel);
    alert.setEscapeButton(cancel);
    cancel->setFocus(Qt::OtherFocusReason);
    alert.exec();
    return alert.clickedButton() == clear;
}

ZorvikSettingsCoordinator::ZorvikSettingsCoordinator(ActivityService& activity, LaunchAtLogin* launchAtLogin,
                                                     AppshotShortcutControl* appshots, DiagnosticLog& diagnostics,
                                                     DiagnosticsController* diagnosticsController, System system,
                                                     QObject* parent)
    : QObject(parent), m_activity(activity), m_launchAtLogin(launchAtLogin), m_appshots(appshots),
      m_shortcutRecorder(std::make_unique<AppshotShortcutRecorder>()), m_diagnostics(diagnostics),
      m_diagnosticsController(diagnosticsController), m_system(std::move(system))
{
    if (!m_diagnosticsController) {
        m_ownedDiagnosticsController = std::make_unique<DiagnosticsController>(diagnostics);
        m_diagnosticsController = m_ownedDiagnosticsController.get();
    }
    QPointer<ZorvikSettingsCoordinator> self(this);
    m_diagnosticsController->onChange = [self] {
        if (self)
            self->refresh();
    };
    if (m_appshots) {
        m_appshots->onShortcutChange = [self] {
            if (self)
                self->refresh();
        };
    }
    m_shortcutRecorder->onOutcome = [self](const ShortcutRecording::Outcome& outcome) {
        if (self)
            self->finishRecording(outcome);
    };
    // The trust answers asynchronously and changes under the page.
    if (m_system.accessibilityTrust)
        connect(m_system.accessibilityTrust, &AccessibilityTrust::trustChanged, this, [this] { refresh(); });
}

ZorvikSettingsCoordinator::~ZorvikSettingsCoordinator()
{
    m_shortcutRecorder->stop();
    if (m_appshots)
        m_appshots->onShortcutChange = nullptr;
    if (m_diagnosticsController)
        m_diagnosticsController->onChange = nullptr;
    if (m_mcpSettings && !m_mcpSettings->parent())
        delete m_mcpSettings.data();
}

void ZorvikSettingsCoordinator::setAIState(SettingsAIState* ai)
{
    m_ai = ai;
}

void ZorvikSettingsCoordinator::setSummaryService(TimelineSummaryService* service)
{
    m_recaps = service ? std::make_unique<TimelineSummarySettingsControl>(*service) : nullptr;
}

// MARK: page

QWidget* ZorvikSettingsCoordinator::makeView(QWidget* presentingIn)
{
    m_presentationView = presentingIn;
    m_renderedState = makeState();
    // The MCP page outlives the pages it is shown in.
    if (m_mcpSettings && m_mcpSettings->parent()) {
        m_mcpSettings->hide();
        m_mcpSettings->setParent(nullptr);
    }
    QWidget* mcpView = nullptr;
    if (m_section == SettingsSection::agent && m_showsMCPSettings) {
        if (!m_mcpSettings)
            m_mcpSettings = new MCPSettingsViewController(m_activity, m_system.clipboard);
        m_mcpSettings->reload();
        m_mcpSettings->show();
        mcpView = m_mcpSettings;
    }
    return new SettingsPageView(*m_renderedState, makeActions(), mcpView);
}

SettingsPageState ZorvikSettingsCoordinator::makeState() const
{
    SettingsPageState state;
    state.section = m_section;
    state.isPreview = m_activity.isPreview();
    state.isReady = m_activity.store() != nullptr;
    state.recordingEnabled = m_activity.isEnabled();
    state.recordingPaused = m_activity.isPaused();
    state.statusTitle = m_activity.statusTitle();
    state.errorMessage = m_activity.errorMessage();
    state.accessibilityAllowed = m_system.accessibilityTrusted && m_system.accessibilityTrusted();
    if (m_launchAtLogin)
        state.opensAtLogin = m_launchAtLogin->service() == nullptr || m_launchAtLogin->isEnabled();
    state.appshotsEnabled = m_activity.appshotsEnabled();
    state.appshotShortcut = m_activity.appshotShortcut();
    state.recordingAppshotShortcut = m_shortcutRecorder->isRecording();
    std::optional<AppshotShortcutProblem> problem;
    if (m_shortcutRecorder->isRecording())
        problem = m_shortcutRejection;
    else if (m_appshots)
        problem = m_appshots->shortcutProblem();
    if (problem)
        state.appshotShortcutProblem = problem->message();
    const CapturePolicy& policy = m_activity.policy();
    state.captureWindowTitles = policy.captureWindowTitles;
    state.includeBrowsers = policy.includeBrowsers;
    state.captureAppContent = policy.captureAppContent;
    state.excludedAppCount = int(policy.excludedApplicationIDs.size());
    state.language = LanguagePreference::load(m_activity.defaults());
    if (const auto url = m_activity.databaseURL())
        state.databasePath = url->toLocalFile();
    state.showsDatabasePath = m_settingsShowsDatabasePath;
    state.promptCopyNotice = m_promptCopyNotice;
    state.promptCopyFailed = m_promptCopyFailed;
    if (m_recaps) {
        state.summaryIntervalMinutes = m_recaps->intervalMinutes();
        state.automaticAISummariesEnabled = m_recaps->automaticAISummariesEnabled();
    } else {
        state.summaryIntervalMinutes = 30;
        state.automaticAISummariesEnabled = true;
    }
    state.canUseAISummaries = m_ai && m_ai->cloudEnabled() && m_ai->hasAPIKey();
    state.diagnosticsBusy = m_diagnosticsController->isBusy();
    state.diagnosticsNotice = m_diagnosticsController->notice();
    state.diagnosticsFailed = m_diagnosticsController->didFail();
    const QVariant hours = m_activity.defaults().value(QString::fromLatin1(todoRefreshHoursKey));
    bool isNumber = false;
    const int stored = hours.toInt(&isNumber);
    state.todoIntervalHours = isNumber && (stored == 6 || stored == 12 || stored == 24) ? stored : 12;
    if (const auto masking = m_activity.maskingStore())
        state.maskPersonalData = masking->load().personalData;
    return state;
}

SettingsPageActions ZorvikSettingsCoordinator::makeActions()
{
    QPointer<ZorvikSettingsCoordinator> self(this);
    // Runs `work` with the coordinator while it lives.
    auto with = [self](auto work) {
        return [self, work](auto... arguments) {
            if (self)
                work(*self, arguments...);
        };
    };
    SettingsPageActions actions;
    actions.showSection = with([](ZorvikSettingsCoordinator& c, SettingsSection section) { c.showSection(section); });
    actions.setRecordingEnabled = with([](ZorvikSettingsCoordinator& c, bool on) {
        if (on)
            c.m_activity.enable();
        else
            c.m_activity.disable();
        c.refresh();
    });
    actions.requestAccessibility = with([](ZorvikSettingsCoordinator& c) {
        if (c.m_system.requestAccessibility)
            c.m_system.requestAccessibility();
    });
    actions.checkPermissions = with([](ZorvikSettingsCoordinator& c) {
        c.m_activity.refreshPermissions();
        c.refresh();
    });
    actions.setOpensAtLogin = with([](ZorvikSettingsCoordinator& c, bool on) {
        if (c.m_launchAtLogin)
            c.m_launchAtLogin->setEnabled(on);
        c.content();
    });
    actions.setAppshotsEnabled = with([](ZorvikSettingsCoordinator& c, bool on) {
        c.endShortcutRecording();
        c.m_activity.setAppshotsEnabled(on);
        c.refresh();
    });
    actions.recordAppshotShortcut = with([](ZorvikSettingsCoordinator& c) { c.toggleShortcutRecording(); });
    const auto policySetter = [with](bool CapturePolicy::*field) {
        return with([field](ZorvikSettingsCoordinator& c, bool on) {
            CapturePolicy policy = c.m_activity.policy();
            policy.*field = on;
            c.m_activity.setPolicy(policy);
            c.refresh();
        });
    };
    actions.setCaptureWindowTitles = policySetter(&CapturePolicy::captureWindowTitles);
    actions.setIncludeBrowsers = policySetter(&CapturePolicy::includeBrowsers);
    actions.setCaptureAppContent = policySetter(&CapturePolicy::captureAppContent);
    actions.chooseExcludedApps = with([](ZorvikSettingsCoordinator& c) { c.chooseExcludedApps(); });
    actions.openAI = with([](ZorvikSettingsCoordinator& c) {
        if (c.onOpenAI)
            c.onOpenAI();
    });
    actions.copyHistoryPrompt = with([](ZorvikSettingsCoordinator& c) { c.copyHistoryPrompt(); });
    actions.openMCP = with([](ZorvikSettingsCoordinator& c) {
        c.m_showsMCPSettings = !c.m_showsMCPSettings;
        c.content();
    });
    actions.clearHistory = with([](ZorvikSettingsCoordinator& c) { c.confirmClearHistory(); });
    actions.setLanguage = with([](ZorvikSettingsCoordinator& c, LanguagePreference language) {
        // The language is chosen once per process: the page says it takes effect after a restart.
        language.save(c.m_activity.defaults());
    });
    actions.resetPlans = with([](ZorvikSettingsCoordinator& c) {
        if (c.onResetPlans)
            c.onResetPlans();
    });
    actions.showWelcome = with([](ZorvikSettingsCoordinator& c) {
        if (c.onShowWelcome)
            c.onShowWelcome();
    });
    actions.quit = with([](ZorvikSettingsCoordinator& c) {
        if (c.m_system.quit)
            c.m_system.quit();
    });
    actions.toggleDatabasePath = with([](ZorvikSettingsCoordinator& c) {
        c.m_settingsShowsDatabasePath = !c.m_settingsShowsDatabasePath;
        c.refresh();
    });
    actions.setSummaryInterval = with([](ZorvikSettingsCoordinator& c, int minutes) {
        if (c.m_recaps)
            c.m_recaps->setInterval(minutes);
        c.refresh();
    });
    actions.setAutomaticAISummaries = with([](ZorvikSettingsCoordinator& c, bool on) {
        if (c.m_recaps)
            c.m_recaps->setAutomaticAIEnabled(on);
        c.refresh();
    });
    actions.setMaskPersonalData = with([](ZorvikSettingsCoordinator& c, bool on) { c.setMaskPersonalData(on); });
    actions.exportDiagnostics = with([](ZorvikSettingsCoordinator& c) { c.exportDiagnostics(); });
    actions.openLogs = with([](ZorvikSettingsCoordinator& c) { c.m_diagnosticsController->openLogs(); });
    actions.setTodoInterval = with([](ZorvikSettingsCoordinator& c, int hours) { c.setTodoInterval(hours); });
    return actions;
}

void ZorvikSettingsCoordinator::content()
{
    if (onChange)
        onChange(Change::content);
}

void ZorvikSettingsCoordinator::refresh()
{
    const SettingsPageState state = makeState();
    if (!m_renderedState || *m_renderedState != state)
        content();
}

// MARK: navigation

void ZorvikSettingsCoordinator::showSection(SettingsSection section)
{
    endShortcutRecording();
    if (section != m_section) {
        if (const auto operation = sectionOperation(section))
            m_diagnostics.record(*operation, DiagnosticOutcome::changed);
    }
    m_section = section;
    if (onChange)
        onChange(Change::section);
}

void ZorvikSettingsCoordinator::goBack()
{
    endShortcutRecording();
    if (m_section != SettingsSection::main)
        showSection(SettingsSection::main);
    else if (onClose)
        onClose();
}

// MARK: appshot shortcut

bool ZorvikSettingsCoordinator::isRecordingShortcut() const
{
    return m_shortcutRecorder->isRecording();
}

bool ZorvikSettingsCoordinator::endShortcutRecording()
{
    if (!m_shortcutRecorder->isRecording())
        return false;
    m_shortcutRecorder->stop();
    m_shortcutRejection.reset();
    if (m_appshots)
        m_appshots->resumeShortcut();
    refresh();
    return true;
}

void ZorvikSettingsCoordinator::toggleShortcutRecording()
{
    if (endShortcutRecording())
        return;
    if (m_activity.isPreview() || !m_activity.appshotsEnabled() || !m_presentationView
        || !m_presentationView->window())
        return;
    m_shortcutRejection.reset();
    if (m_appshots)
        m_appshots->suspendShortcut();
    m_shortcutRecorder->start(m_presentationView->window());
    refresh();
}

void ZorvikSettingsCoordinator::finishRecording(const ShortcutRecording::Outcome& outcome)
{
    if (const auto* problem = std::get_if<AppshotShortcutProblem>(&outcome)) {
        m_shortcutRejection = *problem;
        refresh();
        return;
    }
    if (std::holds_alternative<ShortcutRecording::Cancelled>(outcome)) {
        finish();
        return;
    }
    const AppshotShortcut& shortcut = std::get<AppshotShortcut>(outcome);
    if (!shortcut.isModifierPair() && shortcut.rawValue() != m_activity.appshotShortcut().rawValue()) {
        const QSet<CarbonHotKey> system = m_system.systemShortcuts ? m_system.systemShortcuts() : QSet<CarbonHotKey>();
        std::optional<AppshotShortcutProblem> problem = AppshotShortcutRules::problem(shortcut.combination(), system);
        if (!problem && m_appshots)
            problem = m_appshots->checkShortcut(shortcut.combination());
        if (problem) {
            m_shortcutRejection = *problem;
            refresh();
            return;
        }
    }
    m_activity.setAppshotShortcut(shortcut);
    finish();
}

void ZorvikSettingsCoordinator::finish()
{
    m_shortcutRecorder->stop();
    m_shortcutRejection.reset();
    if (m_appshots)
        m_appshots->resumeShortcut();
    refresh();
}

// MARK: excluded applications

void ZorvikSettingsCoordinator::chooseExcludedApps()
{
    QWidget* view = m_presentationView;
    if (!view)
        return;
    QList<RunningApplication> applications = m_system.openApplications ? m_system.openApplications()
                                                                       : QList<RunningApplication>();
    std::stable_sort(applications.begin(), applications.end(),
                     [](const RunningApplication& a, const RunningApplication& b) {
                         return a.localizedName.value_or(QString()) < b.localizedName.value_or(QString());
                     });
    QMenu menu(view);
    menu.setObjectName(QStringLiteral("excluded-apps-menu"));
    if (applications.isEmpty()) {
        QAction* none = menu.addAction(L10n::tr("No open apps"));
        none->setEnabled(false);
    } else {
        const QSet<QString>& excluded = m_activity.policy().excludedApplicationIDs;
        for (const RunningApplication& application : std::as_const(applications)) {
            if (!application.applicationID || application.applicationID->isEmpty()
                || CapturePolicy::protectedApplicationIDs().contains(*application.applicationID))
                continue;
            const QString id = *application.applicationID;
            QAction* item = menu.addAction(application.localizedName.value_or(id));
            item->setCheckable(true);
            item->setChecked(excluded.contains(id));
            item->setData(id);
            QPointer<ZorvikSettingsCoordinator> self(this);
            connect(item, &QAction::triggered, this, [self, item] {
                if (self)
                    self->toggleExcludedApp(item);
            });
        }
    }
    // At its row, under the row's text; without the row, 120 px above the view's bottom.
    QPoint anchor(30, std::max(0, view->height() - 120));
    if (QWidget* row = view->findChild<QWidget*>(QStringLiteral("settings-excluded-apps")); row && row->isVisibleTo(view))
        anchor = row->mapTo(view, QPoint(46, row->height()));
    if (m_system.popUpMenu)
        m_system.popUpMenu(menu, view, anchor);
}

void ZorvikSettingsCoordinator::toggleExcludedApp(QAction* item)
{
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    const QString id = item->data().toString();
    CapturePolicy policy = m_activity.policy();
    if (policy.excludedApplicationIDs.contains(id))
        policy.excludedApplicationIDs.remove(id);
    else
        policy.excludedApplicationIDs.insert(id);
    m_activity.setPolicy(policy);
    refresh();
}

// MARK: other actions

void ZorvikSettingsCoordinator::copyHistoryPrompt()
{
    const auto url = m_activity.databaseURL();
    if (m_activity.isPreview() || !url)
        return;
    QString prompt;
    bool made = true;
    try {
        prompt = HistoryQueryPrompt::make(*url, QString::fromUtf8(QTimeZone::systemTimeZoneId()), L10n::language());
    } catch (...) {
        made = false;
    }
    if (!made) {
        m_promptCopyNotice = L10n::tr("Couldn't create the prompt. Check the database path and try again.");
        m_promptCopyFailed = true;
    } else {
        bool accepted = false;
        if (QClipboard* clipboard = m_system.clipboard) {
            clipboard->clear();
            clipboard->setText(prompt);
            accepted = clipboard->text() == prompt;
        }
        if (accepted) {
            m_promptCopyNotice = L10n::tr("Prompt copied. Paste it into Codex / Claude Code to get started.");
            m_promptCopyFailed = false;
        } else {
            m_promptCopyNotice = L10n::tr("Copy failed. Please try again.");
            m_promptCopyFailed = true;
        }
    }
    refresh();
}

void ZorvikSettingsCoordinator::confirmClearHistory()
{
    if (!m_system.confirmClearHistory || !m_system.confirmClearHistory(m_presentationView))
        return;
    m_activity.clearHistory();
    refresh();
}

void ZorvikSettingsCoordinator::setTodoInterval(int hours)
{
    if (hours != 6 && hours != 12 && hours != 24)
        return;
    m_activity.defaults().setValue(QString::fromLatin1(todoRefreshHoursKey), hours);
    refresh();
}

void ZorvikSettingsCoordinator::setMaskPersonalData(bool on)
{
    if (const auto masking = m_activity.maskingStore()) {
        try {
            masking->save(RedactionOptions(on));
        } catch (...) {
            // The next snapshot shows what the store then holds.
        }
    }
    refresh();
}

std::optional<DiagnosticSummary> ZorvikSettingsCoordinator::diagnosticSummary() const
{
    const std::array<qint64, 3> version = systemVersion();
    const BundleInfo bundle = BundleInfo::main();
    return DiagnosticSummary(AppEnvironment::current().flavor(), bundle.version(), bundle.build(), version[0],
                             version[1], version[2],
                             m_activity.isEnabled(), m_activity.isPaused(),
                             m_system.accessibilityTrusted && m_system.accessibilityTrusted(), m_ai && m_ai->cloudEnabled(),
                             m_ai && m_ai->includeAppContent());
}

void ZorvikSettingsCoordinator::exportDiagnostics()
{
    if (const auto summary = diagnosticSummary())
        m_diagnosticsController->exportDiagnostics(*summary);
}

} // namespace zorvik
