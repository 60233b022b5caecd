#include "AppshotFlashView.h"

#include "Motion.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace zorvik {

namespace {
constexpr double tintRadius = 16;
constexpr double ringRadius = 21;
constexpr double ringWidth = 2;
} // namespace

AppshotFlashView::AppshotFlashView(const QRect& frame, bool translucent, QWidget* parent)
    : QWidget(parent)
    , m_translucent(translucent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);
}

void AppshotFlashView::place(const QRectF& window)
{
    m_window = window;
    if (!m_translucent) {
        // Without blending the view is cut to the ring, so nothing covers the window.
        QPainterPath outer;
        outer.addRoundedRect(ringRect(), ringRadius, ringRadius);
        QPainterPath inner;
        inner.addRoundedRect(ringRect().adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth), ringRadius - ringWidth,
                             ringRadius - ringWidth);
        setMask(QRegion(outer.subtracted(inner).toFillPolygon().toPolygon()));
    }
    update();
}

double AppshotFlashView::opacity(double time)
{
    const double p = time / duration;
    if (p <= holdShare)
        return 1;
    if (p >= 1)
        return 0;
    return 1 - Motion::settle().valueForProgress((p - holdShare) / (1 - holdShare));
}

void AppshotFlashView::play()
{
    // Without blending a fade cannot be drawn: the ring stays until the flash is dismissed.
    if (!m_translucent)
        return;
    if (!Motion::allowsMotion()) {
        m_opacity = 0;
        update();
        return;
    }
    delete m_animation;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(duration);
    animation->setDuration(int(duration * 1000));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = opacity(value.toDouble());
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        m_opacity = 0;
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppshotFlashView::paintEvent(QPaintEvent*)
{
    if (m_window.isEmpty() || m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_translucent) {
        painter.setOpacity(m_opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withAlpha(Theme::amber(), 0.1));
        painter.drawRoundedRect(m_window, tintRadius, tintRadius);
    }
    const QColor ring = m_translucent ? Theme::withAlpha(Theme::amber(), 0.9) : Theme::amber();
    painter.setPen(QPen(ring, ringWidth));
    painter.setBrush(Qt::NoBrush);
    const double half = ringWidth / 2;
    painter.drawRoundedRect(ringRect().adjusted(half, half, -half, -half), ringRadius - half, ringRadius - half);
}

} // namespace zorvik
