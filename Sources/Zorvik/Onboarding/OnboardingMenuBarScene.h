#pragma once

#include <QRectF>
#include <QWidget>

namespace zorvik {

class OnboardingDemoAnimation;

/// The capture step's picture: a small desktop with its top bar, a window of
/// the front program, and the app's panel open under its icon with three of
/// the day's recaps. Fixed sample content; it never reads the history. Its
/// entrance: the pointer glides to the icon and clicks it, the icon lights up
/// and the panel rises in with its recaps one after another.
class OnboardingMenuBarScene final : public QWidget {
    Q_OBJECT
public:
    /// The animated parts.
    enum Part : int { pointer = 0, highlight, panel, firstRow };

    /// Where the parts rest in a scene of `size` whose tray starts at
    /// `statusLeft`.
    struct Geometry {
        QRectF face;
        QRectF highlight;
        QRectF panel;
        /// The arrow's tip, in the panel's coordinates.
        qreal arrowX = 0;
        QRectF pointer;
    };
    static Geometry geometry(QSizeF size, qreal statusLeft);
    explicit OnboardingMenuBarScene(QWidget* parent = nullptr);

    /// Runs the entrance from the start (nothing under Reduce Motion).
    void playEntrance();
    OnboardingDemoAnimation& animation() const { return *m_animation; }
    /// The left edge of the tray icons, as painted.
    qreal statusLeft() const;
    QSize sizeHint() const override { return QSize(456, 236); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingDemoAnimation* m_animation = nullptr;
};

} // namespace zorvik
