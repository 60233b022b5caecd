#pragma once

namespace zorvik {

/// What the Escape key does in the app, in this order: an input method's
/// composition, an open drop-down list or menu and a dialog over the panel
/// keep it; then it ends a shortcut recording, closes the day screen's note
/// or calendar popover, clears an open history search, and only then closes
/// the panel.
struct PanelEscapeRoute {
    enum class Action {
        pass,
        cancelShortcutRecording,
        closePopover,
        clearSearch,
        closePanel,
    };

    struct Situation {
        bool isEscape = true;
        /// The focused text field has input-method text being composed.
        bool composing = false;
        /// A popup (a combo box's list, a menu) is open: Escape closes only it.
        bool popupOpen = false;
        /// The event's window is the panel (or one of its child windows).
        bool inPanel = false;
        /// The event's window is a dialog of the panel's own (a confirmation,
        /// a file chooser): Escape is the dialog's, the panel behind stays.
        bool inDialog = false;
        bool panelVisible = false;
        bool preview = false;
        /// On the settings page, an appshot-shortcut recording runs.
        bool recordingShortcut = false;
        /// The day screen's note editor or calendar is open.
        bool popoverOpen = false;
        bool onDayPage = false;
        /// A history search is open on the day screen.
        bool searchOpen = false;
    };

    static Action route(const Situation& situation);
};

} // namespace zorvik
