#pragma once

#include <QFont>

class QApplication;
class QStyle;

namespace zorvik {

/// The one look of the whole application: the Fusion style under a thin proxy
/// that answers the dark palette, that palette on the application and on its
/// tooltips, the app's font, and the app marked as forced dark. Applied once, right after the
/// application object exists and before the first window, by the app in every
/// mode (live, snapshot, preview) and by the gallery, so that every window,
/// popup, menu, combo-box list, tooltip, scroll bar, check box and Qt dialog
/// the app opens is drawn alike and does not depend on the desktop's style.
struct ApplicationLook {
    static void apply(QApplication& application);

    /// The style `apply` installs (a new object; the caller owns it).
    static QStyle* makeStyle();

    /// The application font `apply` sets, made from the desktop's `desktop`:
    /// its family with Noto Sans CJK SC after it, 13 px, unhinted.
    static QFont font(const QFont& desktop);

    static constexpr int basePixelSize = 13;
    static constexpr const char* chineseFamily = "Noto Sans CJK SC";
};

} // namespace zorvik
