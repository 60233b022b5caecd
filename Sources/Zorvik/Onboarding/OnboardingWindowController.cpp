#include "Onboarding/OnboardingWindowController.h"

#include "Onboarding/OnboardingAgentScene.h"
#include "Onboarding/OnboardingMenuBarScene.h"
#include "Onboarding/OnboardingModelForm.h"
#include "Onboarding/OnboardingPermissionCard.h"
#include "Onboarding/OnboardingStatusLine.h"
#include "Onboarding/OnboardingView.h"

#include "Recording/ActivityService.h"
#include "Keys/ShortcutModifier.h"
#include "AI/AIService.h"
#include "Platform/LaunchAtLogin.h"
#include "Platform/Linux/AtspiBusTrust.h"
#include "Platform/Linux/DisplayServer.h"

#include "AppEnvironment.h"
#include "L10n.h"
#include "MCPAccessStore.h"
#include "MCPClientBeaconStore.h"
#include "Theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace zorvik {

namespace {

/// The decorated, fixed-size first-run window; reports its closing.
class OnboardingWindow final : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (onClose)
            onClose();
        QWidget::closeEvent(event);
    }
};

} // namespace

OnboardingWindowController::OnboardingWindowController(ActivityService& activity, AIService* ai,
                                                       LaunchAtLogin* launchAtLogin, OnboardingStep step,
                                                       bool isSnapshot, Dependencies dependencies, QObject* parent)
    : QObject(parent), m_activity(activity), m_ai(ai), m_launchAtLogin(launchAtLogin), m_isSnapshot(isSnapshot),
      m_dependencies(std::move(dependencies))
{
    if (!m_dependencies.clock)
        m_dependencies.clock = std::make_shared<SystemClock>();
    if (!m_dependencies.accessibility.isGranted) {
        auto trust = std::make_shared<AtspiBusTrust>();
        m_trustSource = trust;
        AtspiBusTrust* source = trust.get();
        // Reads the cached answer (kept current by the bus's signals) and asks
        // for a fresh one without waiting; a change re-renders the step.
        m_dependencies.accessibility.isGranted = [source] {
            source->refresh();
            return source->isTrusted();
        };
        connect(source, &AccessibilityTrust::trustChanged, this, [this] {
            if (m_step == OnboardingStep::permission && !m_isFinishing)
                render();
        });
        // Without a session bus nothing is asked, so the step never counts as asked
        // and never offers a relaunch for an answer that cannot come.
        m_dependencies.accessibility.request = [source] {
            if (!source->isConnected())
                return false;
            source->requestTrust();
            return true;
        };
    }
    if (!m_dependencies.screenRecording.isGranted) {
        m_dependencies.screenRecording.isGranted = [] {
            return windowImagesNeedNoPermission(QGuiApplication::platformName(), DisplayServer::isWayland());
        };
    }
    if (!m_dependencies.after) {
        m_dependencies.after = [this](double seconds, std::function<void()> work) {
            QTimer::singleShot(int(seconds * 1000), this, std::move(work));
        };
    }
    if (!m_dependencies.relaunch)
        m_dependencies.relaunch = &PermissionHandoff::relaunch;
    if (!m_dependencies.isRecorderRunning) {
        ActivityService* service = &m_activity;
        m_dependencies.isRecorderRunning = [service] { return service->recorder().isRunning(); };
    }

    m_handoff = std::make_unique<PermissionHandoff>(PermissionHandoff::Kind::accessibility,
                                                    m_dependencies.accessibility, m_dependencies.clock);
    m_screenHandoff = std::make_unique<PermissionHandoff>(PermissionHandoff::Kind::screenRecording,
                                                          m_dependencies.screenRecording, m_dependencies.clock);

    auto* window = new OnboardingWindow;
    m_window.reset(window);
    // Ends with the app's name, so the window system adds no second one.
    window->setWindowTitle(L10n::format("Welcome to %@", AppEnvironment::current().displayName()));
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window->setFixedSize(OnboardingView::width, OnboardingView::height);
    window->setPalette(Theme::darkPalette());
    window->setAutoFillBackground(true);
    Theme::applyDarkAppearance(*window);
    m_pageView = new OnboardingView(window);
    m_pageView->setGeometry(0, 0, OnboardingView::width, OnboardingView::height);
    QPointer<OnboardingWindowController> self(this);
    window->onClose = [self] {
        if (self)
            self->windowWillClose();
    };
    m_pageView->onPrimary = [self] {
        if (self)
            self->primary();
    };
    m_pageView->onSecondary = [self] {
        if (self)
            self->secondary();
    };
    m_pageView->onBack = [self] {
        if (self)
            self->back();
    };
    m_pageView->onCancel = [self] {
        if (self)
            self->cancel();
    };
    enter(step);
}

OnboardingWindowController::~OnboardingWindowController()
{
    removeReadyObserver();
    m_handoff->stop();
    m_screenHandoff->stop();
    for (const QMetaObject::Connection& connection : std::as_const(m_stepObservers))
        disconnect(connection);
    removeConnectionObserver();
    if (m_window) {
        static_cast<OnboardingWindow*>(m_window.get())->onClose = nullptr;
        // Demos are the controller's: take them out of the window before it goes.
        for (QWidget* demo : std::initializer_list<QWidget*> { m_permissionCard.get(), m_screenRecordingCard.get(),
                                                                m_modelForm.get(), m_doneDemo.get(),
                                                                m_captureScene.get(), m_agentScene.get() })
            if (demo)
                demo->setParent(nullptr);
    }
}

QWidget* OnboardingWindowController::window() { return m_window.get(); }
QWidget* OnboardingWindowController::pageView() { return m_pageView; }

void OnboardingWindowController::present(bool playingIntro)
{
    if (!m_window)
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_pageView->setFocus(Qt::ActiveWindowFocusReason);
    if (playingIntro)
        m_pageView->playEntrance([] { });
}

UserDefaults OnboardingWindowController::versionDefaults() const
{
    return m_dependencies.defaults ? *m_dependencies.defaults : AppEnvironment::current().defaults();
}

OnboardingModelForm& OnboardingWindowController::modelForm()
{
    if (!m_modelForm) {
        const AIConfiguration configuration = m_ai ? m_ai->configuration() : AIService::defaultConfiguration();
        const bool hasSavedKey = m_ai && !m_isSnapshot && m_ai->hasAPIKey(configuration);
        m_modelForm = std::make_unique<OnboardingModelForm>(configuration, hasSavedKey);
        QPointer<OnboardingWindowController> self(this);
        m_modelForm->onSubmit = [self] {
            if (self)
                self->primary();
        };
    }
    return *m_modelForm;
}

OnboardingPermissionCard& OnboardingWindowController::permissionCard()
{
    if (!m_permissionCard)
        m_permissionCard = std::make_unique<OnboardingPermissionCard>(
            OnboardingPermissionCard::Permission::accessibility, AppshotShortcut::defaultShortcut());
    return *m_permissionCard;
}

OnboardingDoneDemo& OnboardingWindowController::doneDemo()
{
    if (!m_doneDemo)
        m_doneDemo = std::make_unique<OnboardingDoneDemo>();
    return *m_doneDemo;
}

bool OnboardingWindowController::windowImagesNeedNoPermission(const QString& platformName, bool waylandSession)
{
    // X11 has no window-image permission; a Wayland desktop asks its own.
    if (platformName == QLatin1String("xcb"))
        return true;
    if (platformName.startsWith(QLatin1String("wayland")))
        return false;
    return !waylandSession;
}

QString OnboardingWindowController::screenRecordingBody(const AppshotShortcut& shortcut)
{
    if (shortcut.isModifierPair())
        return L10n::format("Only for appshots: press both %@ keys to capture the window in front.",
                            ShortcutModifiers::keycap(shortcut.pairModifier()));
    return L10n::format("Only for appshots: press %@ to capture the window in front.",
                        shortcut.keycaps().join(QLatin1Char('+')));
}

bool OnboardingWindowController::isGranted(OnboardingStep step) const
{
    if (m_isSnapshot)
        return false;
    if (step == OnboardingStep::permission)
        return m_handoff->isGranted();
    if (step == OnboardingStep::screenRecording)
        return m_screenHandoff->isGranted();
    return false;
}

bool OnboardingWindowController::recorderRuns() const
{
    return m_dependencies.isRecorderRunning && m_dependencies.isRecorderRunning();
}

void OnboardingWindowController::later(double seconds, std::function<void(OnboardingWindowController&)> work)
{
    QPointer<OnboardingWindowController> self(this);
    m_dependencies.after(seconds, [self, work = std::move(work)] {
        if (self)
            work(*self);
    });
}

void OnboardingWindowController::enter(OnboardingStep next)
{
    // Window images need no permission on X11: the step is passed over in
    // either direction while it holds.
    if (next == OnboardingStep::screenRecording && isGranted(OnboardingStep::screenRecording))
        next = m_step < OnboardingStep::screenRecording ? OnboardingStep::capture : OnboardingStep::permission;
    retireStepWork();
    m_step = next;
    if (next == OnboardingStep::done) {
        if (!m_isSnapshot) {
            QPointer<OnboardingWindowController> self(this);
            m_stepObservers.append(connect(&m_activity, &ActivityService::didChange, this, [self] {
                if (self)
                    self->render();
            }));
            if (m_launchAtLogin)
                m_launchAtLogin->applyDefault();
        }
    }
    render();
}

void OnboardingWindowController::retireStepWork()
{
    if (m_step == OnboardingStep::permission)
        m_handoff->stop();
    if (m_step == OnboardingStep::screenRecording)
        m_screenHandoff->stop();
    for (const QMetaObject::Connection& connection : std::as_const(m_stepObservers))
        disconnect(connection);
    m_stepObservers.clear();
    removeConnectionObserver();
}

void OnboardingWindowController::removeReadyObserver()
{
    if (m_readyObserver)
        disconnect(m_readyObserver);
    m_readyObserver = {};
}

void OnboardingWindowController::removeConnectionObserver()
{
    if (m_connectionObserver)
        disconnect(m_connectionObserver);
    m_connectionObserver = {};
}

void OnboardingWindowController::render()
{
    const std::optional<OnboardingStep> previous = m_renderedStep;
    m_renderedStep = m_step;
    const OnboardingPage current = page(m_step);
    if (m_step == OnboardingStep::permission)
        permissionCard().setGranted(isGranted(m_step), m_handoff->isWaiting() && !isGranted(m_step));
    if (m_step == OnboardingStep::done)
        doneDemo().show(summary());
    // A step passed over (window images need no permission on X11) has no
    // segment of its own in the progress. That is the platform's, so a
    // snapshot (which shows every permission as not yet given) counts alike.
    const bool passesScreen = m_step != OnboardingStep::screenRecording && m_screenHandoff->isGranted();
    const int position = int(m_step) + 1 - (passesScreen && m_step > OnboardingStep::screenRecording ? 1 : 0);
    m_pageView->render(current, position, passesScreen ? total - 1 : total);
    const bool newlyShown = (!previous || *previous != m_step) && !m_isSnapshot;
    if (newlyShown)
        playDemoEntrance();
    if (newlyShown && m_step == OnboardingStep::model)
        modelForm().focusFirstEmpty();
}

void OnboardingWindowController::playDemoEntrance()
{
    switch (m_step) {
    case OnboardingStep::permission: permissionCard().playEntrance(); break;
    case OnboardingStep::screenRecording:
        if (m_screenRecordingCard)
            m_screenRecordingCard->playEntrance();
        break;
    case OnboardingStep::capture:
        if (m_captureScene)
            m_captureScene->playEntrance();
        break;
    case OnboardingStep::agent:
        if (m_agentScene)
            m_agentScene->playEntrance();
        break;
    case OnboardingStep::done: doneDemo().playEntrance(); break;
    case OnboardingStep::model: modelForm().playEntrance(); break;
    case OnboardingStep::welcome: break;
    }
}

OnboardingPage OnboardingWindowController::page(OnboardingStep step)
{
    OnboardingPage page;
    page.step = step;
    switch (step) {
    case OnboardingStep::welcome:
        page.title = L10n::tr("Welcome to Zorvik");
        page.body = L10n::tr("Zorvik keeps a local record of what you work on, so your own agent can pick up where you left off.");
        page.primaryTitle = L10n::tr("Get started");
        page.isCover = true;
        break;
    case OnboardingStep::permission:
        page.title = L10n::tr("Turn on Accessibility");
        page.demo = &permissionCard();
        if (isGranted(step)) {
            page.body = L10n::tr("Already on. Recording can start.");
            page.primaryTitle = L10n::tr("Continue");
        } else {
            page.body = L10n::tr("Zorvik reads only the app in front.");
            page.primaryTitle = m_handoff->isOverdue() ? L10n::tr("Relaunch Zorvik") : L10n::tr("Allow");
            page.secondaryTitle = L10n::tr("Later");
        }
        break;
    case OnboardingStep::screenRecording:
        page.title = L10n::tr("Allow Screen Recording");
        if (!m_screenRecordingCard)
            m_screenRecordingCard = std::make_unique<OnboardingPermissionCard>(
                OnboardingPermissionCard::Permission::screenRecording, m_activity.appshotShortcut());
        m_screenRecordingCard->setGranted(isGranted(step), m_screenHandoff->isWaiting() && !isGranted(step));
        page.demo = m_screenRecordingCard.get();
        if (isGranted(step)) {
            page.body = L10n::tr("Already on. Appshots include the window image.");
            page.primaryTitle = L10n::tr("Continue");
        } else {
            page.body = screenRecordingBody(m_activity.appshotShortcut());
            page.primaryTitle = m_screenHandoff->isOverdue() ? L10n::tr("Relaunch Zorvik") : L10n::tr("Allow");
            page.secondaryTitle = L10n::tr("Later");
        }
        break;
    case OnboardingStep::capture:
        page.title = L10n::tr("Your day, recorded as you go");
        if (!m_captureScene)
            m_captureScene = std::make_unique<OnboardingMenuBarScene>();
        page.demo = m_captureScene.get();
        page.body = L10n::tr("Each app and window becomes a record with its time, its source, and the text it showed.");
        page.primaryTitle = L10n::tr("Continue");
        break;
    case OnboardingStep::agent:
        page.title = L10n::tr("Your agent asks, Zorvik answers");
        if (!m_agentScene)
            m_agentScene = std::make_unique<OnboardingAgentScene>();
        page.demo = m_agentScene.get();
        page.body = L10n::tr("Connect any MCP harness from Settings. It reads this history read-only, and never over the network.");
        page.primaryTitle = L10n::tr("Continue");
        break;
    case OnboardingStep::model:
        page.title = L10n::tr("Connect a model");
        page.body = L10n::tr("Optional. A model titles and summarizes your periods. Recording and search work without it.");
        page.demo = &modelForm();
        page.primaryTitle = L10n::tr("Connect");
        page.secondaryTitle = L10n::tr("Later");
        break;
    case OnboardingStep::done:
        page.demo = &doneDemo();
        if (recorderRuns()) {
            page.title = L10n::tr("You're all set");
            page.body = L10n::tr("Zorvik keeps recording in the background. Its face stays in the tray.");
            page.primaryTitle = L10n::tr("Done");
        } else if (m_activity.isEnabled()) {
            page.title = L10n::tr("Restart to start recording");
            page.body = L10n::tr("Accessibility is on. Quit Zorvik and open it again, and recording will start.");
            page.primaryTitle = L10n::tr("Done");
        } else {
            page.title = L10n::tr("Recording is off");
            page.body = L10n::tr("Turn recording on in Settings whenever you're ready.");
            page.primaryTitle = L10n::tr("Open Settings");
            page.secondaryTitle = L10n::tr("Done");
        }
        break;
    }
    return page;
}

QList<OnboardingDoneDemo::Item> OnboardingWindowController::summary()
{
    QList<OnboardingDoneDemo::Item> items;
    const bool runs = recorderRuns();
    items.append({ L10n::tr("Activity recording"),
                   runs ? L10n::tr("On") : (m_activity.isEnabled() ? L10n::tr("After restart") : L10n::tr("Off")), runs });
    const bool atLogin = m_launchAtLogin && m_launchAtLogin->isEnabled();
    items.append({ L10n::tr("Open at login"), atLogin ? L10n::tr("On") : L10n::tr("Off"), atLogin });
    // Agent access is switched on in the settings; its file sits beside the history.
    const bool agentAllowed = mcpAccessEnabled();
    QString agent = L10n::tr("Not connected");
    if (agentAllowed) {
        // The server leaves the client that last connected beside the history.
        const std::optional<MCPClientBeacon> client = lastClient();
        const QString name = client ? client->displayName() : QString();
        agent = name.isEmpty() ? L10n::tr("Allowed") : L10n::format("%@ connected", name);
    }
    items.append({ L10n::tr("Agent access"), agent, agentAllowed });
    const bool modelSet = m_ai && !m_isSnapshot && m_ai->configuration().cloudEnabled
                          && m_ai->hasAPIKey(m_ai->configuration());
    items.append({ L10n::tr("Model"), modelSet ? m_ai->configuration().model : L10n::tr("Not set"), modelSet });
    return items;
}

std::optional<MCPClientBeacon> OnboardingWindowController::lastClient() const
{
    const std::optional<QUrl> database = m_activity.databaseURL();
    if (m_isSnapshot || m_activity.isPreview() || !database || !database->isLocalFile())
        return std::nullopt;
    return MCPClientBeaconStore(QFileInfo(database->toLocalFile()).absolutePath()).load();
}

bool OnboardingWindowController::mcpAccessEnabled() const
{
    const std::optional<QUrl> database = m_activity.databaseURL();
    if (m_isSnapshot || m_activity.isPreview() || !database || !database->isLocalFile())
        return false;
    try {
        return MCPAccessStore(QFileInfo(database->toLocalFile()).absolutePath()).load().enabled;
    } catch (...) {
        // An unreadable access file means the servers refuse too.
        return false;
    }
}

void OnboardingWindowController::primary()
{
    switch (m_step) {
    case OnboardingStep::welcome: enter(OnboardingStep::permission); break;
    case OnboardingStep::permission: permissionPrimary(*m_handoff, OnboardingStep::permission); break;
    case OnboardingStep::screenRecording: permissionPrimary(*m_screenHandoff, OnboardingStep::screenRecording); break;
    case OnboardingStep::capture: enter(OnboardingStep::agent); break;
    case OnboardingStep::agent: enter(OnboardingStep::model); break;
    case OnboardingStep::model: connectModel(); break;
    case OnboardingStep::done: finish(true, !recorderRuns() && !m_activity.isEnabled()); break;
    }
}

void OnboardingWindowController::secondary()
{
    switch (m_step) {
    case OnboardingStep::permission:
    case OnboardingStep::screenRecording: enter(OnboardingStep::capture); break;
    case OnboardingStep::model: enter(OnboardingStep::done); break;
    case OnboardingStep::done: finish(true, false); break;
    default: break;
    }
}

void OnboardingWindowController::back()
{
    if (m_step != OnboardingStep::welcome)
        enter(OnboardingStep(int(m_step) - 1));
}

void OnboardingWindowController::cancel()
{
    if (m_step == OnboardingStep::welcome)
        finish(false, false);
    else
        enter(OnboardingStep(int(m_step) - 1));
}

void OnboardingWindowController::permissionPrimary(PermissionHandoff& handoff, OnboardingStep step)
{
    if (m_isSnapshot)
        return;
    const bool accessibility = step == OnboardingStep::permission;
    if (isGranted(step)) {
        if (accessibility) {
            startRecording();
            enter(OnboardingStep::screenRecording);
        } else {
            enter(OnboardingStep::capture);
        }
        return;
    }
    if (handoff.isOverdue()) {
        if (accessibility)
            persistRecordingPreference();
        m_dependencies.relaunch();
        return;
    }
    QPointer<OnboardingWindowController> self(this);
    handoff.begin([self, step] {
        if (self)
            self->permissionWasGranted(step);
    });
    render();
    later(overdueRecheck, [step, &handoff](OnboardingWindowController& controller) {
        if (controller.m_step == step && handoff.isOverdue())
            controller.render();
    });
}

void OnboardingWindowController::permissionWasGranted(OnboardingStep step)
{
    if (m_step != step)
        return;
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
    }
    if (step == OnboardingStep::permission) {
        permissionCard().setGranted(true, false);
        startRecording();
    } else if (m_screenRecordingCard) {
        m_screenRecordingCard->setGranted(true, false);
    }
    render();
    const OnboardingStep next = step == OnboardingStep::permission ? OnboardingStep::screenRecording
                                                                   : OnboardingStep::capture;
    later(advanceDelay, [step, next](OnboardingWindowController& controller) {
        if (controller.m_step == step)
            controller.enter(next);
    });
}

void OnboardingWindowController::startRecording()
{
    if (m_activity.isPreview() || !m_activity.allowsBackgroundWork() || (m_activity.isEnabled() && recorderRuns()))
        return;
    if (m_activity.store()) {
        m_activity.enable();
        return;
    }
    removeReadyObserver();
    QPointer<OnboardingWindowController> self(this);
    m_readyObserver = connect(&m_activity, &ActivityService::didChange, this, [self] {
        if (!self || !self->m_activity.store())
            return;
        self->removeReadyObserver();
        self->m_activity.enable();
    });
}

void OnboardingWindowController::persistRecordingPreference()
{
    if (!m_activity.allowsBackgroundWork() || m_activity.isPreview())
        return;
    if (m_activity.store()) {
        m_activity.enable();
        return;
    }
    m_activity.defaults().setBool(QLatin1String(ActivityService::recordingEnabledKey), true);
    m_activity.defaults().setBool(QLatin1String(ActivityService::recordingPausedKey), false);
}

void OnboardingWindowController::connectModel()
{
    if (!m_ai || m_isSnapshot) {
        enter(OnboardingStep::done);
        return;
    }
    if (m_connectionObserver)
        return;
    OnboardingModelForm& form = modelForm();
    if (m_ai->isRunning()) {
        form.status()->set(L10n::tr("Zorvik is busy with another AI request. Try again in a moment."),
                           OnboardingStatusKind::failure);
        return;
    }
    if (QWidget* focused = QApplication::focusWidget(); focused && form.isAncestorOf(focused))
        m_pageView->setFocus(Qt::OtherFocusReason);
    AIConfiguration draft;
    draft.backend = AIBackend::cloud;
    draft.baseURL = form.baseURLField()->text();
    draft.model = form.modelField()->text();
    draft.includeAppContent = m_ai->configuration().includeAppContent;
    draft.cloudEnabled = true;
    const std::optional<QString> key = form.apiKey();
    // Without a typed key the test would use the saved one: with none saved,
    // the form says what it still needs.
    if (!key && !m_ai->hasAPIKey(draft)) {
        form.status()->set(L10n::tr("Paste your API key to connect."), OnboardingStatusKind::failure);
        form.apiKeyField()->setFocus(Qt::OtherFocusReason);
        return;
    }
    form.status()->set(L10n::tr("Testing connection…"), OnboardingStatusKind::working);
    form.setWorking(true);
    QPointer<OnboardingWindowController> self(this);
    m_connectionObserver = connect(m_ai.data(), &AIService::didChange, this, [self, draft, key] {
        if (self)
            self->connectionChanged(draft, key);
    });
    m_ai->testConnection(draft, key);
    // A test that could not start ends at once.
    if (m_connectionObserver && !m_ai->isRunning())
        connectionChanged(draft, key);
}

void OnboardingWindowController::connectionChanged(const AIConfiguration& draft, const std::optional<QString>& key)
{
    if (!m_ai || m_step != OnboardingStep::model || !m_connectionObserver)
        return;
    if (m_ai->isRunning()) {
        // While the keyring is asked for the saved key, the form says so.
        modelForm().status()->set(m_ai->status(), OnboardingStatusKind::working);
        return;
    }
    removeConnectionObserver();
    OnboardingModelForm& form = modelForm();
    form.setWorking(false);
    if (m_ai->errorMessage()) {
        form.status()->set(*m_ai->errorMessage(), OnboardingStatusKind::failure);
        form.focusFirstEmpty();
        return;
    }
    if (!m_ai->lastConnectionTestSucceeded()) {
        form.status()->set(m_ai->status(), OnboardingStatusKind::failure);
        form.focusFirstEmpty();
        return;
    }
    try {
        m_ai->saveConfiguration(draft, key);
    } catch (...) {
        form.status()->set(AIService::safeMessage(std::current_exception()), OnboardingStatusKind::failure);
        return;
    }
    form.status()->set(L10n::tr("Connected. The key is saved in the keyring."), OnboardingStatusKind::success);
    later(advanceDelay, [](OnboardingWindowController& controller) {
        if (controller.m_step == OnboardingStep::model)
            controller.enter(OnboardingStep::done);
    });
}

void OnboardingWindowController::finish(bool completed, bool openingSettings)
{
    if (m_isFinishing)
        return;
    m_isFinishing = true;
    removeReadyObserver();
    retireStepWork();
    versionDefaults().setNumber(QLatin1String(onboardingVersionKey), 2);
    if (m_window)
        m_window->close();
    if (onFinish)
        onFinish(completed, openingSettings);
}

void OnboardingWindowController::applicationWillQuit()
{
    if (m_isFinishing)
        return;
    m_isFinishing = true;
    removeReadyObserver();
    retireStepWork();
}

void OnboardingWindowController::windowWillClose()
{
    if (m_isFinishing)
        return;
    m_isFinishing = true;
    removeReadyObserver();
    retireStepWork();
    versionDefaults().setNumber(QLatin1String(onboardingVersionKey), 2);
    if (onFinish)
        onFinish(false, false);
}

} // namespace zorvik
