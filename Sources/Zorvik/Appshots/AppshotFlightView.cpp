#include "AppshotFlightView.h"

#include "Motion.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace zorvik {

namespace {
constexpr double shadowBlur = 18;
constexpr double shadowDrop = 10;

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}
} // namespace

AppshotFlightView::AppshotFlightView(const QRect& frame, QImage image, const AppshotMotion::Flight& flight,
                                     bool translucent, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_flight(flight)
    , m_translucent(translucent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    pose(0);
}

void AppshotFlightView::pose(double time)
{
    m_pose = m_flight.pose(time);
    if (!m_translucent && onShape)
        onShape(QRegion(rounded(m_pose.frame, m_pose.cornerRadius).toFillPolygon().toPolygon()));
    update();
}

void AppshotFlightView::play()
{
    if (!Motion::allowsMotion() || m_flight.duration <= 0) {
        pose(m_flight.duration);
        return;
    }
    delete m_animation;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(m_flight.duration);
    animation->setDuration(int(m_flight.duration * 1000));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { pose(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this] { pose(m_flight.duration); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppshotFlightView::paintEvent(QPaintEvent*)
{
    if (m_pose.frame.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_translucent && m_pose.shadowOpacity > 0) {
        // A soft shadow below the picture: rings of falling strength.
        painter.setPen(Qt::NoPen);
        const int steps = 6;
        for (int step = steps; step >= 1; --step) {
            const double spread = shadowBlur * step / steps;
            QColor colour = Theme::Shadow::color();
            colour.setAlphaF(float(m_pose.shadowOpacity / steps));
            painter.setBrush(colour);
            painter.drawPath(rounded(m_pose.frame.translated(0, shadowDrop).adjusted(-spread / 2, -spread / 2,
                                                                                      spread / 2, spread / 2),
                                     m_pose.cornerRadius + spread / 2));
        }
    }
    painter.setClipPath(rounded(m_pose.frame, m_pose.cornerRadius));
    if (m_image.isNull()) {
        painter.fillRect(m_pose.frame, Theme::Surface::card());
        return;
    }
    // Fill the frame, keeping the picture's proportions (the overflow is clipped).
    const QSizeF fitted = QSizeF(m_image.size()).scaled(m_pose.frame.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(m_pose.frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, m_image);
}

} // namespace zorvik
