#pragma once

#include <QMenu>

#include <functional>

class QAction;

namespace zorvik {

/// The tray icon's menu: open, take an appshot (when possible), pause or
/// resume recording (while it is switched on), the update item (when there
/// is one) and quit. One menu lives as long as the tray icon; `update`
/// rebuilds its items from the recording state.
class StatusItemMenu : public QMenu {
    Q_OBJECT
public:
    struct State {
        bool recordingEnabled = false;
        bool recordingPaused = false;
        /// The history is open, not in preview, background work allowed.
        bool canChangeRecording = false;
        /// Appshots are switched on and possible: the appshot item shows.
        bool canCaptureAppshot = false;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit StatusItemMenu(QWidget* parent = nullptr);

    std::function<void()> onOpen;
    std::function<void()> onTogglePause;
    std::function<void()> onQuit;
    std::function<void()> onCaptureAppshot;
    /// Kept by its owner; placed above quit when present.
    QAction* updateItem = nullptr;

    bool canTogglePause() const { return m_canTogglePause; }
    /// Rebuilds the items for `state` (their titles in the interface language).
    void update(const State& state);

private:
    void openApp();
    void togglePause();
    void captureAppshot();
    void quitApp();

    bool m_canTogglePause = false;
};

} // namespace zorvik
