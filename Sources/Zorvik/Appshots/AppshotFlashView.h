#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

namespace zorvik {

/// The flash over a window being captured: a soft amber tint with a brighter
/// amber ring 5 pixels outside the window's edges, fading out within 0.3 s.
class AppshotFlashView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double duration = 0.3;
    /// The flash shows at full strength until this share of the duration.
    static constexpr double holdShare = 7.0 / 30.0;

    /// `translucent`: the panel blends; otherwise only the ring is drawn, opaque,
    /// and the window itself is left uncovered.
    explicit AppshotFlashView(const QRect& frame, bool translucent = true, QWidget* parent = nullptr);

    /// Lays the tint and the ring out around `window` (view coordinates).
    void place(const QRectF& window);
    /// Runs the fade.
    void play();

    /// The view's opacity `time` seconds after play().
    static double opacity(double time);
    double currentOpacity() const { return m_opacity; }
    QRectF tintRect() const { return m_window; }
    QRectF ringRect() const { return m_window.adjusted(-5, -5, 5, 5); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_window;
    bool m_translucent;
    double m_opacity = 1;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace zorvik
