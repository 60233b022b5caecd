#include "ActionButton.h"

#include "SymbolIcons.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace zorvik {

ActionButton::ActionButton(const QString& symbol, const QString& help, const QColor& color, bool hasSurface, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_color(color), m_hasSurface(hasSurface)
{
    setHelp(help);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    const int side = hasSurface ? 36 : 28;
    setFixedSize(side, side);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (actionHandler)
            actionHandler();
    });
}

void ActionButton::setSymbolName(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void ActionButton::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ActionButton::setFillColor(const QColor& color)
{
    if (color == m_fill)
        return;
    m_fill = color;
    update();
}

void ActionButton::setHelp(const QString& help)
{
    setToolTip(help);
    setAccessibleName(help);
}

QSize ActionButton::sizeHint() const { return m_hasSurface ? QSize(36, 36) : QSize(28, 28); }

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath surface;
    surface.addRoundedRect(bounds, 10, 10);
    if (m_hasSurface) {
        painter.fillPath(surface, Theme::Surface::input());
        if (isDown())
            painter.fillPath(surface, Theme::Surface::pressed());
        painter.strokePath(surface, QPen(Theme::border(), 0.5));
    } else if (m_fill.alpha() > 0) {
        painter.fillPath(surface, m_fill);
    }
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
        painter.strokePath(ring, QPen(Theme::Border::keyboardFocus(), 1.5));
    }
    QColor tint = m_color;
    if (!isEnabled())
        tint.setAlphaF(tint.alphaF() * 0.35f);
    const qreal side = 13 * SymbolIcons::glyphScale;
    SymbolIcons::paint(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), m_symbol, tint);
}

} // namespace zorvik
