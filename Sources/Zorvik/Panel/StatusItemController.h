#pragma once

#include "Panel/PanelControl.h"
#include "PanelPages.h"
#include "PanelEscapeRoute.h"
#include "Shared/RecordingIndicator.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include "MenuBarFallbackPanel.h"
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <memory>
#include <optional>

class QDialog;
class QKeyEvent;
class QSystemTrayIcon;

namespace zorvik {

class ActivityService;
class DiagnosticLog;
class LaunchAtLogin;
class StatusItemMenu;
class ZorvikViewController;

/// The tray icon with its menu, and the panel it opens: the mascot shows the
/// recording state; a click opens the panel under the icon when the tray says
/// where the icon is, else in the top-right corner of the screen under the
/// pointer, and a second click closes it. The panel also closes on Escape
/// (after what Escape closes first), on a click into another window of the app,
/// when the app loses the focus (unless a dialog of the panel is open: the
/// panel stays with it), when the screens change and when the menu opens; a
/// dialog of the panel closes with it, as its Cancel. Without a tray host the panel still opens (on first launch, with
/// `--show`, and when a second copy starts). Main thread only.
class StatusItemController final : public QObject, public PanelControl {
    Q_OBJECT
public:
    /// Retries of a presentation whose anchor is not usable yet, 0.1 s apart.
    static constexpr int presentationRetries = 3;
    static constexpr int retryMilliseconds = 100;
    /// A click this soon after the panel closed (the click's own focus change
    /// closes it first) leaves it closed.
    static constexpr int reopenGuardMilliseconds = 250;

    StatusItemController(ActivityService& activity, LaunchAtLogin* launchAtLogin, DiagnosticLog& diagnostics,
                         PanelPages pages, QObject* parent = nullptr);
    ~StatusItemController() override;

    void install() override;
    void openPanel(bool openingSettings) override;
    /// Closes the panel, and with it a dialog of its own that is open (as
    /// that dialog's Cancel).
    void dismissPanel() override;
    /// While a dialog of the panel is open (a confirmation, a save dialog)
    /// the panel stays with it; otherwise it closes.
    void applicationDidResignActive() override;

    /// A click on the tray icon (the right button: the menu opens).
    void statusItemClicked(bool rightButton);
    /// Redraws the icon when the recording indicator changed; updates the tooltip.
    void showRecordingState();
    /// Rebuilds the menu's items (after a change of state or of what they act on).
    void rebuildMenu();

    /// The root controller, made on first use.
    ZorvikViewController& rootController();
    MenuBarFallbackPanel* panel() const { return m_panel; }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    StatusItemMenu* menu() const { return m_menu.get(); }
    bool isPanelShown() const;
    bool isPresentationPending() const { return m_pendingPresentation.isActive(); }
    /// Where the panel was last placed.
    QRect panelFrame() const { return m_panelFrame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedulePresentation(int attempt, int delayMilliseconds);
    void presentMenuBarPanel(int attempt);
    void showFallbackPanel();
    void showPanel(const QRect& frame);
    bool handleEscape(QWidget* target);
    bool belongsToPanel(const QWidget* widget) const;
    /// The panel's open dialogs: windows of their own over it.
    QList<QDialog*> openDialogs() const;

    ActivityService& m_activity;
    LaunchAtLogin* m_launchAtLogin;
    DiagnosticLog& m_diagnostics;
    PanelPages m_pages;

    std::unique_ptr<StatusItemMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::optional<RecordingIndicator> m_shownIndicator;
    /// The tray sits on a light panel: the icon in dark ink.
    bool m_lightTray = false;
    QString m_shownToolTip;
    ZorvikViewController* m_root = nullptr;
    QPointer<MenuBarFallbackPanel> m_panel;
    QRect m_panelFrame;
    QTimer m_pendingPresentation;
    int m_pendingAttempt = 0;
    /// The pointer at the tray click that is opening the panel; none for other openings.
    std::optional<QPoint> m_clickPoint;
    QElapsedTimer m_dismissedAt;
    bool m_installed = false;
    /// The widget whose input method is composing text, if any.
    QPointer<QObject> m_composing;
};

} // namespace zorvik
