#include "ChatSpinner.h"

#include "Motion.h"
#include "Theme.h"

#include <QPainter>

namespace zorvik {

ChatSpinner::ChatSpinner(int side, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
    if (Motion::allowsMotion())
        m_timer.start();
}

void ChatSpinner::paintEvent(QPaintEvent*)
{
    // A 9 pt circle and a 1.6 pt line at 12 pt, 10 pt and 1.8 pt at 14 pt.
    const qreal side = width();
    const qreal diameter = side / 2 + 3;
    const qreal inset = (side - diameter) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::secondary(), (side + 4) / 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(inset, inset, diameter, diameter), -m_angle * 16, 270 * 16);
}

} // namespace zorvik
