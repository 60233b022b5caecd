#include "FeaturedCardBackgroundView.h"

#include "KitAccessibility.h"
#include "Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zorvik {

FeaturedCardBackgroundView::FeaturedCardBackgroundView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitAccessibility::hide(*this);
}

void FeaturedCardBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath panel;
    panel.addRoundedRect(bounds, cornerRadius, cornerRadius);

    // −65° measured with y up runs down and to the right; the gradient line
    // passes through the centre and is long enough for its ends to touch the corners.
    const qreal angle = 65.0 * M_PI / 180.0;
    const QPointF direction(std::cos(angle), std::sin(angle));
    const qreal half = (std::abs(bounds.width() * direction.x()) + std::abs(bounds.height() * direction.y())) / 2.0;
    const QPointF centre = bounds.center();
    QLinearGradient gradient(centre - direction * half, centre + direction * half);
    gradient.setColorAt(0, Theme::Featured::gradientStart());
    gradient.setColorAt(1, Theme::Featured::gradientEnd());
    painter.fillPath(panel, gradient);
    painter.strokePath(panel, QPen(Theme::Featured::border(), 0.5));
}

} // namespace zorvik
