#include "SymbolView.h"

#include "KitAccessibility.h"
#include "SymbolIcons.h"

#include <QPainter>

#include <cmath>

namespace zorvik {

SymbolView::SymbolView(const QString& name, qreal size, const QColor& color, QWidget* parent)
    : SymbolView(name, size, color, QSize(int(std::ceil(size + 3)), int(std::ceil(size + 3))), parent)
{
}

SymbolView::SymbolView(const QString& name, qreal size, const QColor& color, QSize frame, QWidget* parent)
    : QWidget(parent), m_name(name), m_size(size), m_color(color)
{
    KitAccessibility::hide(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(frame);
}

void SymbolView::setSymbolName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void SymbolView::setSymbolSize(qreal size)
{
    m_size = size;
    update();
}

void SymbolView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

bool SymbolView::hasImage() const { return SymbolIcons::contains(m_name); }

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal side = std::min<qreal>(m_size * SymbolIcons::glyphScale, std::min(width(), height()));
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QColor colour = m_color;
    if (!isEnabled())
        colour.setAlphaF(colour.alphaF() * 0.35f);
    SymbolIcons::paint(painter, square, m_name, colour);
}

} // namespace zorvik
