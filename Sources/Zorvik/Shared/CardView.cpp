#include "CardView.h"

#include "SharedViews.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace zorvik {

CardView::CardView(QWidget* content, qreal padding, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), m_content(content), m_background(tint.value_or(Theme::card())), m_border(Theme::border())
{
    if (content)
        inset(content, this, padding);
}

void CardView::setBorderColor(const QColor& color)
{
    if (color == m_border)
        return;
    m_border = color;
    update();
}

void CardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, m_background);
    // The border lies inside the card's edge.
    QPainterPath edge;
    edge.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius - 0.25, cornerRadius - 0.25);
    painter.strokePath(edge, QPen(m_border, 0.5));
}

} // namespace zorvik
