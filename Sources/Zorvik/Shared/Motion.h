#pragma once

#include <QColor>
#include <QDBusVariant>
#include <QEasingCurve>
#include <QObject>

#include <optional>

class QWidget;

namespace zorvik {

/// The one switch for motion and the kit's view animations. Every animation of
/// the app's own views asks `shouldAnimate` first and, when motion is off,
/// applies its end state at once.
///
/// Reduce Motion comes from, in order: the test override, the environment
/// variable ZORVIK_REDUCE_MOTION (1/true or 0/false), and the desktop's
/// setting (GNOME's org.gnome.desktop.interface enable-animations, read through
/// the XDG settings portal or gsettings when present; off when the desktop has
/// no such setting). Snapshot mode stops every animation as well, so rendered
/// images show still end states.
class Motion : public QObject {
    Q_OBJECT
public:
    /// The object that announces changes of the setting. Main thread only, once
    /// the application object exists (the first call reads the desktop setting).
    static Motion& instance();

    /// The kit's timing curve: a cubic Bézier with control points (0.22, 0.8)
    /// and (0.25, 1.0).
    static QEasingCurve settle();
    /// The standard ease-in-out: a cubic Bézier with control points (0.42, 0)
    /// and (0.58, 1).
    static QEasingCurve easeInOut();

    static bool reduceMotion();
    /// Forces Reduce Motion on or off; nullopt returns to the environment and
    /// the desktop setting. Emits `changed` when the effective value changes.
    static void setReduceMotionOverride(std::optional<bool> reduce);

    static bool snapshotMode();
    static void setSnapshotMode(bool on);

    /// True when motion may run at all: Reduce Motion off and not in snapshot mode.
    static bool allowsMotion();
    /// allowsMotion() and `widget` is in a window that is shown.
    static bool shouldAnimate(const QWidget* widget);

    /// The view's alpha (1 when never set). Kept in a graphics opacity effect
    /// that exists only while the alpha is below 1 or a fade runs.
    static qreal alpha(const QWidget* widget);
    static void setAlpha(QWidget* widget, qreal alpha);

    /// Changes the widget's `borderColor` property (widgets without one are
    /// left alone), animated from the colour it shows now when asked and motion
    /// may run; the same colour again starts no animation.
    static void setBorderColor(QWidget* widget, const QColor& color, bool animated, double duration);
    /// Fades the widget in (over `duration`) or out (over 0.6 × `duration`,
    /// then hidden 20 ms after the fade unless it was shown again meanwhile).
    /// Without motion the hidden state and the alpha switch at once; asking for
    /// the state the widget is already in does nothing.
    static void setVisibleWithFade(QWidget* widget, bool visible, double duration);
    static void setVisibleWithFade(QWidget* widget, bool visible, double duration, const QEasingCurve& curve);
    /// Sets the alpha to 0 and animates it to 1; does nothing without motion.
    static void crossFadeIn(QWidget* widget, double duration);
    static void crossFadeIn(QWidget* widget, double duration, const QEasingCurve& curve);
    /// Fades the widget in while its drawing rises from one own height below
    /// its place; does nothing without motion.
    static void slideInFromBottom(QWidget* widget, double duration, const QEasingCurve& curve);
    /// The widget's drawing offset below its place, as a share of its height
    /// (0 when it does not slide).
    static qreal slideOffset(const QWidget* widget);
    /// Fades the widget out over `duration` and then deletes it; without motion
    /// it is deleted at once. The widget should no longer be referred to.
    static void fadeOutAndDelete(QWidget* widget, double duration, const QEasingCurve& curve);

Q_SIGNALS:
    /// The effective Reduce Motion value or the snapshot mode changed.
    void changed();

private:
    Motion();
    void readDesktopSetting();
    Q_SLOT void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

    std::optional<bool> m_override;
    std::optional<bool> m_environment;
    bool m_desktopReduce = false;
    bool m_snapshot = false;
};

} // namespace zorvik
