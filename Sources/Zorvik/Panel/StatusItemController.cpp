#include "StatusItemController.h"

#include "Recording/ActivityService.h"
#include "MenuBarFallbackPanel.h"
#include "MenuBarPlacement.h"
#include "Platform/WindowActivation.h"
#include "StatusItemMenu.h"
#include "ZorvikViewController.h"

#include "PaperSpiritView.h"

#include "AppEnvironment.h"
#include "DiagnosticFailure.h"
#include "DiagnosticLog.h"
#include "L10n.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QSystemTrayIcon>

namespace zorvik {

namespace {

/// Whether the tray sits on a light panel, so that the icon takes dark ink.
/// GNOME's top bar is dark whatever the colour scheme; elsewhere the desktop's
/// colour-scheme preference (the XDG settings portal, 2 = light) tells.
bool trayIsLight()
{
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The value arrives as a variant, possibly wrapped once more in a variant.
    QVariant value = reply.arguments().constFirst();
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value.toUInt() == 2;
}

} // namespace

StatusItemController::StatusItemController(ActivityService& activity, LaunchAtLogin* launchAtLogin,
                                           DiagnosticLog& diagnostics, PanelPages pages, QObject* parent)
    : QObject(parent), m_activity(activity), m_launchAtLogin(launchAtLogin), m_diagnostics(diagnostics),
      m_pages(std::move(pages))
{
    m_pendingPresentation.setSingleShot(true);
    connect(&m_pendingPresentation, &QTimer::timeout, this, [this] { presentMenuBarPanel(m_pendingAttempt); });
}

StatusItemController::~StatusItemController()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (m_tray)
        m_tray->hide();
    delete m_panel.data();
}

void StatusItemController::install()
{
    if (m_installed)
        return;
    m_installed = true;

    m_menu = std::make_unique<StatusItemMenu>();
    m_menu->onOpen = [this] { openPanel(false); };
    m_menu->onTogglePause = [this] {
        if (m_activity.store() && m_activity.isEnabled() && !m_activity.isPreview())
            m_activity.togglePause();
    };
    m_menu->onQuit = [] { QCoreApplication::quit(); };
    // The menu opens over the panel's place: the panel closes first.
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        dismissPanel();
        rebuildMenu();
    });
    rebuildMenu();

    // A snapshot copy (the one kind without background work) may run beside
    // the app: it shows no second tray icon.
    if (m_activity.allowsBackgroundWork()) {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            // No tray host: the panel still opens from the command line and
            // from a second launch. Said once per run.
            m_diagnostics.record(DiagnosticOperation::panelOpen, DiagnosticOutcome::failed, std::nullopt, std::nullopt,
                                 std::nullopt, false,
                                 DiagnosticFailure { DiagnosticFailure::Kind::configuration, std::nullopt });
        }
        // Also without a host now: an XEmbed tray that appears later takes the icon.
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_lightTray = trayIsLight();
        m_tray->setContextMenu(m_menu.get());
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                statusItemClicked(false);
            else if (reason == QSystemTrayIcon::Context)
                dismissPanel();
        });
        showRecordingState();
        m_tray->show();
    }

    connect(&m_activity, &ActivityService::didChange, this, [this] {
        showRecordingState();
        rebuildMenu();
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void StatusItemController::showRecordingState()
{
    if (!m_tray)
        return;
    const RecordingIndicator indicator = m_activity.recordingIndicator();
    if (m_shownIndicator != indicator) {
        m_shownIndicator = indicator;
        m_tray->setIcon(PaperSpiritView::trayIcon(indicator, m_lightTray));
    }
    // The tray has no accessibility value: the recording state is the tooltip's second line.
    const QString name = AppEnvironment::current().displayName();
    const QString toolTip = L10n::format("%@ — a little perspective on your day", name)
                            + QLatin1Char('\n') + m_activity.statusTitle();
    if (toolTip != m_shownToolTip) {
        m_shownToolTip = toolTip;
        m_tray->setToolTip(toolTip);
    }
}

void StatusItemController::rebuildMenu()
{
    if (!m_menu)
        return;
    StatusItemMenu::State state;
    state.recordingEnabled = m_activity.isEnabled();
    state.recordingPaused = m_activity.isPaused();
    state.canChangeRecording = m_activity.store() && !m_activity.isPreview() && m_activity.allowsBackgroundWork();
    // Appshots join the menu with their service.
    state.canCaptureAppshot = m_activity.appshotsEnabled() && !m_activity.isPreview() && bool(m_menu->onCaptureAppshot);
    m_menu->update(state);
}

ZorvikViewController& StatusItemController::rootController()
{
    if (!m_root) {
        m_root = new ZorvikViewController(m_activity, m_diagnostics, m_pages, m_launchAtLogin);
        m_panel = new MenuBarFallbackPanel(m_root);
        m_panel->resize(ZorvikViewController::preferredSize);
    }
    return *m_root;
}

bool StatusItemController::isPanelShown() const
{
    return m_panel && m_panel->isVisible();
}

void StatusItemController::statusItemClicked(bool rightButton)
{
    if (rightButton) {
        dismissPanel();
        return;
    }
    if (isPanelShown() || isPresentationPending()) {
        dismissPanel();
        return;
    }
    // The click that closed the panel by taking the focus away is the same
    // click: the panel stays closed.
    if (m_dismissedAt.isValid() && m_dismissedAt.elapsed() < reopenGuardMilliseconds)
        return;
    openPanel(false);
    // The pointer is on the icon while it is clicked.
    m_clickPoint = QCursor::pos();
}

void StatusItemController::openPanel(bool openingSettings)
{
    m_pendingPresentation.stop();
    m_clickPoint.reset();
    ZorvikViewController& root = rootController();
    root.prepareToOpen();
    if (openingSettings && root.page() != ZorvikViewController::Page::settings)
        root.showPage(ZorvikViewController::Page::settings, true);
    schedulePresentation(0, 0);
}

void StatusItemController::schedulePresentation(int attempt, int delayMilliseconds)
{
    m_pendingAttempt = attempt;
    m_pendingPresentation.start(delayMilliseconds);
}

void StatusItemController::presentMenuBarPanel(int attempt)
{
    m_pendingPresentation.stop();
    const QRect anchor = m_tray ? m_tray->geometry() : QRect();
    // A tray that does not say where its icon is (every StatusNotifierItem
    // host) never will: the corner at once, no retries.
    if (!m_tray || !m_tray->isVisible() || !MenuBarPlacement::isValid(QRectF(anchor))) {
        // The host sends the click's place with Activate, which Qt's tray drops;
        // the pointer at the click is on the icon.
        if (m_clickPoint) {
            if (QScreen* screen = QGuiApplication::screenAt(*m_clickPoint)) {
                if (const std::optional<QRectF> frame = MenuBarPlacement::pointerFrame(
                        QSizeF(ZorvikViewController::preferredSize), QPointF(*m_clickPoint),
                        QRectF(screen->geometry()), QRectF(screen->availableGeometry()))) {
                    showPanel(frame->toAlignedRect());
                    return;
                }
            }
        }
        showFallbackPanel();
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRectF> frames;
    for (QScreen* screen : screens)
        frames.append(QRectF(screen->geometry()));
    if (const std::optional<int> index = MenuBarPlacement::visibleAnchorScreen(QRectF(anchor), frames)) {
        const QRectF frame = MenuBarPlacement::anchoredFrame(QSizeF(ZorvikViewController::preferredSize),
                                                             QRectF(anchor), QRectF(screens[*index]->availableGeometry()));
        showPanel(frame.toAlignedRect());
        return;
    }
    if (attempt >= presentationRetries)
        showFallbackPanel();
    else
        schedulePresentation(attempt + 1, retryMilliseconds);
}

void StatusItemController::showFallbackPanel()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRectF frame =
        MenuBarPlacement::fallbackFrame(QSizeF(ZorvikViewController::preferredSize), QRectF(screen->availableGeometry()));
    if (frame.isEmpty())
        return;
    showPanel(frame.toAlignedRect());
}

void StatusItemController::showPanel(const QRect& frame)
{
    rootController();
    m_panelFrame = frame;
    m_panel->setGeometry(frame);
    m_panel->show();
    WindowActivation::activate(m_panel);
}

void StatusItemController::dismissPanel()
{
    m_pendingPresentation.stop();
    // A dialog of the panel never stays on the desktop by itself: it goes
    // with the panel, as its Cancel (nothing it asks about is done).
    for (QDialog* dialog : openDialogs())
        dialog->reject();
    if (isPanelShown()) {
        m_panel->hide();
        m_dismissedAt.start();
    }
}

void StatusItemController::applicationDidResignActive()
{
    // A click into another program while the panel asks something (the
    // "Clear local history?" confirmation, the export's save dialog) leaves
    // both where they are, for the answer.
    if (isPanelShown() && !openDialogs().isEmpty())
        return;
    dismissPanel();
}

QList<QDialog*> StatusItemController::openDialogs() const
{
    QList<QDialog*> dialogs;
    if (!m_panel)
        return dialogs;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && belongsToPanel(dialog))
            dialogs.append(dialog);
    return dialogs;
}

bool StatusItemController::belongsToPanel(const QWidget* widget) const
{
    if (!m_panel || !widget)
        return false;
    for (const QWidget* window = widget->window(); window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == m_panel)
            return true;
    }
    return false;
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::InputMethod: {
        // Tracks whether an input method is composing in a widget, so Escape reaches it.
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->preeditString().isEmpty())
            m_composing = watched;
        else if (m_composing == watched)
            m_composing = nullptr;
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && watched->isWidgetType())
            return handleEscape(static_cast<QWidget*>(watched));
        break;
    }
    case QEvent::MouseButtonPress:
        // A click into another window of the app closes the panel.
        if (watched->isWidgetType() && isPanelShown()) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (!belongsToPanel(window) && !qobject_cast<QMenu*>(window))
                dismissPanel();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool StatusItemController::handleEscape(QWidget* target)
{
    PanelEscapeRoute::Situation situation;
    situation.composing = m_composing && m_composing == QApplication::focusObject();
    // A list that closes on this Escape has already gone when the key, which
    // its widgets leave unaccepted, travels on through its own popup window:
    // a key sent to a popup's widget still belongs to the popup.
    situation.popupOpen = QApplication::activePopupWidget() != nullptr
                       || (target->window() && target->window()->windowType() == Qt::Popup);
    situation.inPanel = belongsToPanel(target);
    // A window of its own above the panel (popups were taken above) is a dialog.
    situation.inDialog = situation.inPanel && target->window() != m_panel;
    situation.panelVisible = isPanelShown();
    situation.preview = m_activity.isPreview();
    if (m_root) {
        situation.recordingShortcut = m_root->isRecordingShortcut();
        situation.onDayPage = m_root->page() == ZorvikViewController::Page::day;
        if (DayPage* day = m_root->liveDay()) {
            situation.popoverOpen = day->hasOpenPopover();
            situation.searchOpen = day->hasHistorySearch();
        }
    }
    switch (PanelEscapeRoute::route(situation)) {
    case PanelEscapeRoute::Action::pass: return false;
    case PanelEscapeRoute::Action::cancelShortcutRecording: m_root->cancelShortcutRecording(); return true;
    case PanelEscapeRoute::Action::closePopover: m_root->liveDay()->closePopovers(); return true;
    case PanelEscapeRoute::Action::clearSearch: m_root->liveDay()->clearHistorySearch(); return true;
    case PanelEscapeRoute::Action::closePanel: dismissPanel(); return true;
    }
    return false;
}

} // namespace zorvik
