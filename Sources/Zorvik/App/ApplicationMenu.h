#pragma once

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace zorvik {

/// The app's main menu: the app submenu (the update item when there is one,
/// Quit) and Edit (Undo, Redo, Cut, Copy, Paste, Delete, Select All). A tray
/// app has no menu bar of its own, so each window of the app installs the
/// menu's actions to get their shortcuts (Ctrl+Q, Ctrl+Z, Ctrl+Shift+Z, Ctrl+X,
/// Ctrl+C, Ctrl+V, Ctrl+A); the edit actions act on the focused text field.
/// Without a global menu bar the menu itself is reached as the window's
/// context menu.
class ApplicationMenu {
public:
    /// `updateItem` may be null; the menu takes it. `quit` asks the app to quit.
    static std::unique_ptr<QMenuBar> makeMainMenu(QAction* updateItem, std::function<void()> quit);
    /// Adds every action of `menu` to `window`, so its shortcuts work while the window is active.
    static void install(QWidget& window, const QMenuBar& menu);
    /// A menu of `menu`'s items, made as a child of `parent`: the edit commands,
    /// then the app's items. Each acts as its main-menu item; before the menu
    /// shows, an edit command is enabled only when the focused field can carry it out.
    static QMenu* makeContextMenu(const QMenuBar& menu, QWidget& parent);
    /// Opens that menu on a right-click (or the menu key) on the window's
    /// background, where nothing below the pointer has a context menu of its
    /// own. A window with its own context-menu handling keeps it.
    static void installContextMenu(QWidget& window, const QMenuBar& menu);
};

} // namespace zorvik
