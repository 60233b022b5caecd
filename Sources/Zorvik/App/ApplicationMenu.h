#pragma once

#include <functional>
#include <memory>

class QAction;
class QMenuBar;
class QWidget;

namespace zorvik {

/// The app's main menu: the app submenu (the update item when there is one,
/// Quit) and Edit (Undo, Redo, Cut, Copy, Paste, Delete, Select All). A tray
/// app has no menu bar of its own, so each window of the app installs the
/// menu's actions to get their shortcuts (Ctrl+Q, Ctrl+Z, Ctrl+Shift+Z, Ctrl+X,
/// Ctrl+C, Ctrl+V, Ctrl+A); the edit actions act on the focused text field.
class ApplicationMenu {
public:
    /// `updateItem` may be null; the menu takes it. `quit` asks the app to quit.
    static std::unique_ptr<QMenuBar> makeMainMenu(QAction* updateItem, std::function<void()> quit);
    /// Adds every action of `menu` to `window`, so its shortcuts work while the window is active.
    static void install(QWidget& window, const QMenuBar& menu);
};

} // namespace zorvik
