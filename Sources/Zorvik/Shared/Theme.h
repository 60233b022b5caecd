#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace zorvik {

/// The app's one fixed palette, designed for the dark panel: every token is a
/// single colour, not a light/dark pair. Painted widgets ask these tokens and
/// never write colour literals of their own. Sizes across the kit are in
/// device-independent pixels; fonts are set in pixels.
struct Theme {
    static QColor text();
    static QColor secondary();
    static QColor muted();
    static QColor amber();
    static QColor mint();
    static QColor blue();
    static QColor onAccent();
    /// Text of an action that deletes (a menu's "Delete this event"): the
    /// system's red for dark surfaces.
    static QColor destructive();
    static QColor card();   ///< the same colour as Surface::card()
    static QColor border(); ///< the same colour as Border::standard()

    struct Surface {
        static QColor background();
        static QColor subtle();
        static QColor card();
        static QColor input();
        static QColor hover();
        static QColor pressed();
        static QColor selected();
        static QColor skeleton();
        static QColor inactiveActivity();
        static QColor accent();
        static QColor searchMatch();
    };
    struct Border {
        static QColor subtle();
        static QColor standard();
        static QColor selected();
        static QColor focus();
        static QColor keyboardFocus();
        static QColor timeline();
    };
    struct Featured {
        static QColor gradientStart();
        static QColor gradientEnd();
        static QColor border();
    };
    struct Paper {
        static QColor ink();
        static QColor secondaryInk();
        static QColor divider();
        static QColor marker();
        static QColor backing();
        static QColor gradientStart();
        static QColor gradientEnd();
        static QColor foldStart();
        static QColor foldEnd();
        static QColor border();
        static QColor foldShadow();
    };
    struct Shadow {
        static QColor color();
    };

    /// `color` with its alpha replaced by `alpha` (0…1).
    static QColor withAlpha(const QColor& color, qreal alpha);

    /// `color` as a disabled control draws it: at 35 % of its opacity, as the
    /// dark palette's disabled texts are.
    static QColor disabled(const QColor& color);
    /// Sets `role` of `palette` to `color` for an enabled control (active and
    /// inactive windows alike) and to its disabled form for a disabled one.
    static void setColor(QPalette& palette, QPalette::ColorRole role, const QColor& color);
    /// A style sheet's rules for widgets of `type` ("QPushButton", "QToolButton"):
    /// `rules` (without braces) with text in `color`, and that text in its
    /// disabled form while the widget is disabled.
    static QString textStyle(const QString& type, const QColor& color, const QString& rules = {});

    /// `color` composed over the dark palette's window colour, fully opaque: for
    /// surfaces of top-level popups (lists, menus, tooltips), where a translucent
    /// token would show whatever the window system puts behind them.
    static QColor opaque(const QColor& color);

    /// The system font (the application font's family) at `pixelSize` pixels
    /// with `weight`. Fractional sizes round to the nearest pixel.
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);

    /// The forced dark palette: window, base, button and tooltip roles from the
    /// surface tokens, texts in Theme::text(). Apply to the application or to a
    /// top-level; marks the widget as forced dark for appearance-aware views.
    static QPalette darkPalette();
    static void applyDarkAppearance(QWidget& topLevel);
    static void applyDarkAppearance(QApplication& application);

    /// True when `widget` shows the dark appearance: it or an ancestor was
    /// given the dark appearance, or else its window colour is dark.
    static bool isDark(const QWidget& widget);
};

} // namespace zorvik
