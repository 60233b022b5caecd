#pragma once

class QApplication;
class QStyle;

namespace zorvik {

/// The one look of the whole application: the Fusion style under a thin proxy
/// that answers the dark palette, that palette on the application and on its
/// tooltips, and the app marked as forced dark. Applied once, right after the
/// application object exists and before the first window, by the app in every
/// mode (live, snapshot, preview) and by the gallery, so that every window,
/// popup, menu, combo-box list, tooltip, scroll bar, check box and Qt dialog
/// the app opens is drawn alike and does not depend on the desktop's style.
struct ApplicationLook {
    static void apply(QApplication& application);

    /// The style `apply` installs (a new object; the caller owns it).
    static QStyle* makeStyle();
};

} // namespace zorvik
