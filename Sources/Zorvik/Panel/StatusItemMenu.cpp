#include "StatusItemMenu.h"

#include "AppEnvironment.h"
#include "L10n.h"

#include <QAction>

namespace zorvik {

StatusItemMenu::StatusItemMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("status-menu"));
}

void StatusItemMenu::update(const State& state)
{
    const QString name = AppEnvironment::current().displayName();
    setTitle(name);
    m_canTogglePause = state.recordingEnabled && state.canChangeRecording;

    // The update item belongs to its owner: take it out before the others go.
    if (updateItem)
        removeAction(updateItem);
    clear();

    addAction(L10n::format("Open %@", name), this, &StatusItemMenu::openApp);
    if (state.canCaptureAppshot && onCaptureAppshot) {
        QAction* appshot = addAction(L10n::tr("Take an appshot"), this, &StatusItemMenu::captureAppshot);
        appshot->setObjectName(QStringLiteral("take-appshot"));
    }
    if (state.recordingEnabled) {
        addSeparator();
        QAction* pause = addAction(state.recordingPaused ? L10n::tr("Resume recording")
                                                         : L10n::tr("Pause recording"),
                                   this, &StatusItemMenu::togglePause);
        pause->setObjectName(QStringLiteral("recording-pause"));
        pause->setEnabled(m_canTogglePause);
    }
    addSeparator();
    if (updateItem) {
        addAction(updateItem);
        addSeparator();
    }
    QAction* quit = addAction(L10n::format("Quit %@", name), this, &StatusItemMenu::quitApp);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void StatusItemMenu::openApp()
{
    if (onOpen)
        onOpen();
}

void StatusItemMenu::togglePause()
{
    if (m_canTogglePause && onTogglePause)
        onTogglePause();
}

void StatusItemMenu::captureAppshot()
{
    if (onCaptureAppshot)
        onCaptureAppshot();
}

void StatusItemMenu::quitApp()
{
    if (onQuit)
        onQuit();
}

} // namespace zorvik
