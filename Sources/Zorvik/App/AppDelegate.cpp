#include "AppDelegate.h"

#include "AI/AIService.h"

#include "AppEnvironment.h"
#include "ApplicationMenu.h"
#include "BackgroundFocus.h"
#include "App/DisplayLossShutdown.h"
#include "Appshots/AppshotFeedback.h"
#include "Recording/AppshotService.h"
#include "DiagnosticFailure.h"
#include "DiagnosticLog.h"
#include "Platform/LaunchAtLogin.h"
#include "Motion.h"
#include "Onboarding/OnboardingRequests.h"
#include "Platform/Linux/XdgAutostartLoginItem.h"
#include "Platform/SessionEndMonitor.h"
#include "SingleInstance.h"
#include "SnapshotWindow.h"
#include "Panel/StatusItemController.h"
#include "Panel/StatusItemMenu.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace zorvik {

namespace {
constexpr int kSnapshotDelayMS = 700;
constexpr int kHandOverTimeoutMS = 1500;
constexpr const char* mainMenuInstalledProperty = "zorvikMainMenuInstalled";

void writeLine(FILE* stream, const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
/// The failure line of a state whose screen this build cannot render yet.
QString unavailableScreen(const SnapshotState& state)
{
    QString message = QStringLiteral("The preview view is unavailable: %1 is not part of this build yet")
                          .arg(SnapshotState::describe(state.screen));
    if (state.name)
        message += QStringLiteral(" (state \"%1\")").arg(*state.name);
    return message + QLatin1Char('.');
}

/// Whether window `window` carries the main menu: every window the user works
/// in, pop-ups of the app's own (the note editor, the calendar) among them,
/// but not menus, the lists of pickers and completers, tooltips and splashes.
bool carriesMainMenu(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if (type == Qt::ToolTip || type == Qt::SplashScreen)
        return false;
    if (type == Qt::Popup)
        return !window.inherits("QMenu") && !window.inherits("QAbstractItemView")
            && !window.inherits("QComboBoxPrivateContainer");
    return true;
}
} // namespace

AppDelegate::AppDelegate(LaunchOptions options, AppServices services, Environment environment, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_services(std::move(services)),
      m_environment(std::move(environment))
{
    if (!m_environment.diagnostics)
        m_environment.diagnostics = &DiagnosticLog::shared();
    if (!m_environment.exitNow)
        m_environment.exitNow = [](int status) { std::_Exit(status); };
    m_plan = LaunchPlan::make(m_options, onboardingVersion(),
                              m_environment.defaults.boolean(QLatin1String(hasShownInitialPanelKey)).value_or(false));
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
        app->installEventFilter(this);
    }
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // This desktop has no global menu bar: every window of the app carries
    // the main menu's shortcuts (Ctrl+Q, the edit commands) from its first
    // showing, and the menu itself as the context menu of its background;
    // windows that never take the focus (the appshot toast and flash) have no menu.
    if (event->type() == QEvent::Show && m_mainMenu && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && carriesMainMenu(*window) && !window->property(mainMenuInstalledProperty).toBool()) {
            window->setProperty(mainMenuInstalledProperty, true);
            ApplicationMenu::install(*window, *m_mainMenu);
            if (!window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
                ApplicationMenu::installContextMenu(*window, *m_mainMenu);
        }
    }
    // Quitting (the tray's Quit, Settings' Quit, a relaunch) closes every
    // window before the event loop ends; the first-run window must not take
    // that for the user closing it.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && m_onboarding)
        m_onboarding->applicationWillQuit();
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && m_activityInitialized
        && !m_terminationRequested)
        applicationShouldTerminate();
    return QObject::eventFilter(watched, event);
}

AppDelegate::~AppDelegate() { DisplayLossShutdown::disarm(); }

QByteArray AppDelegate::captureStatusLine(bool trusted)
{
    return trusted ? QByteArrayLiteral("{\"accessibility\":true}") : QByteArrayLiteral("{\"accessibility\":false}");
}

int AppDelegate::onboardingVersion() const
{
    return int(m_environment.defaults.number(QLatin1String(onboardingVersionKey)).value_or(0));
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_started)
        return;
    m_started = true;

    // A tray app has no main window: closing the last window must not quit it.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
    if (m_environment.watchesTermination) {
        m_signals = new TerminationSignals(this);
        connect(m_signals, &TerminationSignals::received, this, [this](int) { requestTermination(); });
        m_signals->install();
    }

    // The capture-status line runs before everything else in main(); nothing more starts here.
    if (m_plan.printsCaptureStatus) {
        requestTermination();
        return;
    }

    // One running copy: a later one brings the first forward and ends. When
    // the first cannot be reached the later one still ends, so that two
    // recorders never run side by side.
    if (m_plan.usesSingleInstance && m_environment.bundle.identifier) {
        m_instance = std::make_unique<SingleInstance>(*m_environment.bundle.identifier, m_environment.runtimeDirectory);
        if (!m_instance->becomePrimary()) {
            m_instance->activatePrimary(kHandOverTimeoutMS);
            requestTermination();
            return;
        }
        connect(m_instance.get(), &SingleInstance::activationRequested, this, &AppDelegate::handleReopen);
    }

    if (m_services.makeRecording) {
        RecordingSetup setup;
        setup.preview = m_plan.isPreview;
        setup.defaults = m_environment.defaults;
        setup.diagnostics = m_environment.diagnostics;
        // A snapshot of real history (--live) runs beside the recording copy: it
        // reads the history but never starts a recorder of its own, so the
        // running app stays the only writer.
        setup.allowsBackgroundWork = !m_options.contains(LaunchOptions::snapshot);
        m_activity = m_services.makeRecording(setup);
    }
    m_activityInitialized = true;
    const bool preview = m_activity ? m_activity->isPreview() : m_plan.isPreview;

    if (m_environment.watchesTermination) {
        m_sessionEnd = SessionEndMonitor::make();
        connect(m_sessionEnd.get(), &SessionEndMonitor::sessionEnding, this, &AppDelegate::requestTermination);
        m_sessionEnd->start(!preview);
    }

    m_environment.diagnostics->record(DiagnosticOperation::appStartup, DiagnosticOutcome::succeeded, std::nullopt,
                                      std::nullopt, std::nullopt, preview);
    // Settings passed over before the log existed are reported once it does.
    if (const std::optional<FileError> refusal = m_environment.defaults.refusal())
        m_environment.diagnostics->record(DiagnosticOperation::settingsRead, DiagnosticOutcome::failed, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt,
                                          DiagnosticFailure::classify(*refusal));

    if (!preview && !m_options.contains(LaunchOptions::snapshot))
        startBackgroundWork();

    m_updater.start(m_environment.bundle, m_options);
    // Quit runs after the key or click that chose it has been handled: it
    // closes the window that event is still being delivered to.
    QPointer<AppDelegate> self(this);
    m_mainMenu = ApplicationMenu::makeMainMenu(m_updater.makeMenuItem(), [self] {
        QMetaObject::invokeMethod(
            self.data(), [self] {
                if (self)
                    self->requestTermination();
            },
            Qt::QueuedConnection);
    });
    // The edit items act on the field with the focus: a click on a window's
    // background leaves it there.
    BackgroundFocus::install(this);

    if (PanelControl* panel = panelController()) {
        panel->install();
        connectAppshotsToStatusItem();
        // The panel closes when the app loses the focus and when the screens change.
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationInactive && m_panel)
                    m_panel->applicationDidResignActive();
            });
            connect(gui, &QGuiApplication::screenAdded, this, &AppDelegate::dismissPanel);
            connect(gui, &QGuiApplication::screenRemoved, this, &AppDelegate::dismissPanel);
            for (QScreen* screen : QGuiApplication::screens())
                connect(screen, &QScreen::geometryChanged, this, &AppDelegate::dismissPanel);
        }
    }

    connect(&OnboardingRequests::shared(), &OnboardingRequests::showRequested, this, &AppDelegate::showOnboarding,
            Qt::UniqueConnection);

    if (m_plan.snapshotPath) {
        runSnapshot(*m_plan.snapshotPath, m_plan.snapshotState);
        Q_EMIT started();
        return;
    }

    // Losing the display takes the same shut-down as a termination signal.
    if (m_environment.watchesTermination)
        DisplayLossShutdown::arm([this] { applicationShouldTerminate(); });

    switch (m_plan.opening) {
    case LaunchPlan::Opening::onboarding:
        showOnboarding();
        break;
    case LaunchPlan::Opening::panel:
        if (m_plan.marksInitialPanelShown && panelController())
            m_environment.defaults.setBool(QLatin1String(hasShownInitialPanelKey), true);
        openPanel();
        break;
    case LaunchPlan::Opening::nothing:
        break;
    }
    Q_EMIT started();
}

void AppDelegate::startBackgroundWork()
{
    if (BackgroundService* recaps = summaries(); recaps && !recaps->isStarted())
        recaps->start();
    startAppshots();
    // The login item is this program: an entry a copy elsewhere left follows it here.
    launchAtLogin().followRunningProgram();
    applyLaunchAtLoginDefault();
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    if (!m_activityInitialized)
        return TerminateReply::now;
    if (m_terminationRequested)
        return TerminateReply::later;
    m_terminationRequested = true;
    DisplayLossShutdown::disarm();

    const bool preview = m_activity ? m_activity->isPreview() : m_plan.isPreview;
    if (!preview) {
        if (m_summaries)
            m_summaries->stop();
        if (m_morningNote)
            m_morningNote->stop();
        if (m_appshots)
            m_appshots->stop();
    }
    if (m_activity)
        m_activity->shutdown();
    m_environment.diagnostics->record(DiagnosticOperation::appShutdown, DiagnosticOutcome::succeeded);
    m_environment.diagnostics->flushSynchronously();
    return TerminateReply::now;
}

void AppDelegate::applicationWillTerminate()
{
    if (m_willTerminateDone)
        return;
    m_willTerminateDone = true;
    dismissPanel();
    if (m_activityInitialized && !m_terminationRequested) {
        const bool preview = m_activity ? m_activity->isPreview() : m_plan.isPreview;
        if (!preview) {
            if (m_summaries)
                m_summaries->stop();
            if (m_morningNote)
                m_morningNote->stop();
        }
        if (m_activity)
            m_activity->shutdown();
    }
}

void AppDelegate::requestTermination()
{
    if (applicationShouldTerminate() == TerminateReply::now) {
        // Quitting closes every window first; that is not the user closing the
        // first-run window, which shows again on the next start.
        m_onboarding.reset();
        QCoreApplication::quit();
    }
}

void AppDelegate::handleReopen()
{
    // A hand-over that arrives while the app is already shutting down opens nothing.
    if (m_terminationRequested)
        return;
    // There is no Dock icon to click on this desktop: a second launch is how
    // the user asks for the app, so the open onboarding window or the panel comes forward.
    if (m_onboarding) {
        showOnboarding();
        return;
    }
    openPanel();
}

AIService* AppDelegate::ai()
{
    if (!m_ai && m_activity && m_services.makeAI)
        m_ai = m_services.makeAI(*m_activity);
    return m_ai.data();
}

BackgroundService* AppDelegate::summaries()
{
    if (!m_summaries && m_activity && m_services.makeTimelineSummaries)
        m_summaries = m_services.makeTimelineSummaries(*m_activity, ai());
    return m_summaries.get();
}

BackgroundService* AppDelegate::morningNote()
{
    if (!m_morningNote && m_activity && m_services.makeMorningNote)
        m_morningNote = m_services.makeMorningNote(*m_activity, ai());
    return m_morningNote.get();
}

BackgroundService* AppDelegate::appshots()
{
    if (!m_appshots && m_activity && m_services.makeAppshots)
        m_appshots = m_services.makeAppshots(*m_activity);
    return m_appshots.get();
}

PanelControl* AppDelegate::panelController()
{
    if (!m_panel && m_activity && m_services.makePanel) {
        // Outside preview the chat page shares the app's recap and morning-note services.
        const bool preview = m_activity->isPreview();
        // Settings steer the appshot shortcut through the running appshot service.
        m_panel = m_services.makePanel(*m_activity, launchAtLogin(), preview ? nullptr : summaries(),
                                       preview ? nullptr : morningNote(), preview ? nullptr : m_appshots.get());
    }
    return m_panel.get();
}

LaunchAtLogin& AppDelegate::launchAtLogin()
{
    if (!m_launchAtLogin) {
        std::shared_ptr<LoginItemService> service;
        if (!m_plan.isPreview) {
            const AppEnvironment environment = AppEnvironment::current();
            service = std::make_shared<XdgAutostartLoginItem>(
                XdgAutostartLoginItem::autostartPath(environment.bundleID()), XdgAutostartLoginItem::launchExecutable(),
                environment.displayName(), environment.bundleID());
        }
        m_launchAtLogin = std::make_unique<LaunchAtLogin>(std::move(service), m_environment.defaults,
                                                          *m_environment.diagnostics);
    }
    return *m_launchAtLogin;
}

void AppDelegate::startAppshots()
{
    // The appshot service wires its own feedback (flash, toast, captured-content
    // window); screen images need no permission on X11, so the toast's
    // screen-recording action has nothing to ask for.
    if (BackgroundService* service = appshots())
        service->start();
}

void AppDelegate::connectAppshotsToStatusItem()
{
    // Only appshots that background work started; the menu exists once the panel is installed.
    auto* feedback = dynamic_cast<AppshotFeedback*>(m_appshots.get());
    auto* statusItem = dynamic_cast<StatusItemController*>(m_panel.get());
    if (!feedback || !statusItem)
        return;
    // The status menu's appshot item, and the toast hanging from the tray icon
    // where the tray host tells where that is.
    QPointer<AppshotFeedback> appshots(feedback);
    if (StatusItemMenu* menu = statusItem->menu()) {
        menu->onCaptureAppshot = [appshots] {
            if (appshots)
                appshots->service().capture();
        };
        statusItem->rebuildMenu();
    }
    QPointer<StatusItemController> item(statusItem);
    feedback->anchor = [item]() -> std::optional<QRect> {
        if (!item || !item->trayIcon())
            return std::nullopt;
        const QRect frame = item->trayIcon()->geometry();
        return frame.isEmpty() ? std::nullopt : std::optional(frame);
    };
}

void AppDelegate::applyLaunchAtLoginDefault()
{
    const bool preview = m_activity ? m_activity->isPreview() : m_plan.isPreview;
    if (preview || m_options.contains(LaunchOptions::snapshot) || m_onboarding)
        return;
    launchAtLogin().applyDefault();
}

void AppDelegate::openPanel(bool openingSettings)
{
    if (m_terminationRequested)
        return;
    if (PanelControl* panel = panelController())
        panel->openPanel(openingSettings);
}

void AppDelegate::dismissPanel()
{
    if (m_panel)
        m_panel->dismissPanel();
}

void AppDelegate::showOnboarding()
{
    dismissPanel();
    if (!m_activity || !m_services.makeOnboarding)
        return;
    std::optional<OnboardingStep> step;
    if (const std::optional<QString> value = m_options.argument(LaunchOptions::onboardingStep))
        step = onboardingStepFromSnapshotName(QStringLiteral("onboarding-") + *value);
    if (!m_onboarding) {
        m_onboarding = m_services.makeOnboarding(*m_activity, launchAtLogin(), step.value_or(OnboardingStep::welcome),
                                                 false);
        if (!m_onboarding)
            return;
    }
    const bool intro = onboardingVersion() < 2 || m_options.contains(LaunchOptions::onboarding);
    QPointer<AppDelegate> self(this);
    m_onboarding->onFinish = [self](bool completed, bool openingSettings) {
        QTimer::singleShot(0, self, [self, completed, openingSettings] {
            if (self)
                self->finishOnboarding(completed, openingSettings);
        });
    };
    m_onboarding->present(intro && !step);
}

void AppDelegate::finishOnboarding(bool completed, bool openingSettings)
{
    // The window closes itself; it goes once this job runs.
    m_onboarding.reset();
    if (m_activity)
        m_activity->refreshPermissions();
    applyLaunchAtLoginDefault();
    if (completed) {
        m_environment.defaults.setBool(QLatin1String(hasShownInitialPanelKey), true);
        openPanel(openingSettings);
    }
}

void AppDelegate::runSnapshot(const QString& path, const std::optional<QString>& stateName)
{
    // Animated views draw their still end state in a snapshot.
    Motion::setSnapshotMode(true);
    // The command line was checked before start-up: an unknown name never gets here.
    const SnapshotState state = SnapshotState::resolve(stateName).value_or(SnapshotState());
    if (state.screen == SnapshotState::Screen::onboarding)
        showOnboardingSnapshot(state);
    else
        showSnapshotWindow(state);
    QPointer<AppDelegate> self(this);
    QTimer::singleShot(kSnapshotDelayMS, this, [self, path] {
        if (self)
            self->saveSnapshot(path);
    });
}

void AppDelegate::showSnapshotWindow(const SnapshotState& state)
{
    std::unique_ptr<QWidget> content;
    if (m_activity && m_services.makePanelSnapshot)
        content = m_services.makePanelSnapshot(PanelSnapshotRequest { *m_activity, launchAtLogin(), state });
    if (!content) {
        failSnapshot(unavailableScreen(state));
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    auto* window = new SnapshotWindow(content.release());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setGeometry(SnapshotWindow::frame(screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt));
    m_snapshotWindow = window;
    m_snapshotRoundCorners = true;
    window->show();
    if (SnapshotWindow::platformStacksWindows())
        window->raise();
    window->activateWindow();
}

void AppDelegate::showOnboardingSnapshot(const SnapshotState& state)
{
    if (m_activity && m_services.makeOnboarding && state.step)
        m_onboarding = m_services.makeOnboarding(*m_activity, launchAtLogin(), *state.step, true);
    QWidget* window = m_onboarding ? m_onboarding->window() : nullptr;
    if (!window) {
        failSnapshot(unavailableScreen(state));
        return;
    }
    m_snapshotWindow = window;
    m_snapshotView = m_onboarding->pageView();
    m_snapshotRoundCorners = false;
    window->resize(SnapshotWindow::onboardingWidth, SnapshotWindow::onboardingHeight);
    window->show();
    if (SnapshotWindow::platformStacksWindows())
        window->raise();
}

void AppDelegate::saveSnapshot(const QString& path)
{
    QWidget* view = m_snapshotView ? m_snapshotView.data() : m_snapshotWindow.data();
    if (!view) {
        failSnapshot(QStringLiteral("The preview view is unavailable."));
        return;
    }
    QString written;
    if (const std::optional<QString> failure = SnapshotWindow::write(*view, path, m_snapshotRoundCorners, &written)) {
        failSnapshot(*failure);
        return;
    }
    writeLine(stdout, "Saved Zorvik preview to " + written.toLocal8Bit());
    requestTermination();
}

void AppDelegate::failSnapshot(const QString& message)
{
    writeLine(stderr, "Zorvik snapshot failed: " + message.toLocal8Bit());
    m_environment.exitNow(1);
}

} // namespace zorvik
