#include "HomeWidgetSurface.h"

#include "Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorvik {

HomeWidgetSurface::HomeWidgetSurface(const QColor& tint, QWidget* content, QWidget* parent)
    : QWidget(parent), m_tint(tint), m_content(content)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Theme::text());
    p.setColor(QPalette::Text, Theme::text());
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    if (content) {
        content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
        layout->addWidget(content, 0, Qt::Alignment());
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void HomeWidgetSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath card;
    card.addRoundedRect(bounds, cornerRadius, cornerRadius);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, Theme::withAlpha(m_tint, m_tint.alphaF() * 0.09));
    gradient.setColorAt(1, Theme::Surface::subtle());
    painter.fillPath(card, gradient);
    // Stroked on the inside edge: the line's outer side touches the bounds.
    QPainterPath edge;
    edge.addRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius - 0.25, cornerRadius - 0.25);
    QPen pen(Theme::border(), 0.5);
    pen.setMiterLimit(10);
    painter.strokePath(edge, pen);
}

} // namespace zorvik
