#include "ContentActionButton.h"

#include "SymbolIcons.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zorvik {

namespace {
constexpr int horizontalPadding = 8;
constexpr int symbolSpacing = 3;
constexpr int capsuleHeight = 20;
} // namespace

ContentActionButton::ContentActionButton(const QString& title, std::function<void()> handler, QWidget* parent)
    : QAbstractButton(parent), m_handler(std::move(handler)), m_tint(Theme::text())
{
    setText(title);
    setFont(Theme::font(11, QFont::Medium));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A checkable one acts on every change of its state (a click, a key, or
    // assistive technology's toggle action, which flips it without a click);
    // any other on its click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!isCheckable() && m_handler)
            m_handler();
    });
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (m_handler)
            m_handler();
    });
}

void ContentActionButton::setSymbol(const QString& name, qreal size, SymbolPlacement placement)
{
    m_symbol = name;
    m_symbolSize = size;
    m_placement = placement;
    updateGeometry();
    update();
}

void ContentActionButton::setTint(const QColor& color)
{
    m_tint = color;
    update();
}

void ContentActionButton::setDrawsSurface(bool draws)
{
    m_surface = draws;
    updateGeometry();
    update();
}

QSize ContentActionButton::sizeHint() const
{
    int width = fontMetrics().horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += int(std::ceil(m_symbolSize)) + (text().isEmpty() ? 0 : symbolSpacing);
    return { width + (m_surface ? 2 * horizontalPadding : 0), std::max(capsuleHeight, fontMetrics().height() + 4) };
}

void ContentActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    if (m_surface) {
        QPainterPath capsule;
        const qreal radius = bounds.height() / 2.0;
        capsule.addRoundedRect(bounds, radius, radius);
        painter.fillPath(capsule, isDown() ? Theme::Surface::pressed() : Theme::Surface::input());
        painter.strokePath(capsule, QPen(hasFocus() ? Theme::Border::keyboardFocus() : Theme::border(), hasFocus() ? 1.0 : 0.5));
    }
    QColor tint = m_tint;
    if (!isEnabled())
        tint.setAlphaF(tint.alphaF() * 0.4f);
    else if (isDown() && !m_surface)
        tint.setAlphaF(tint.alphaF() * 0.7f);

    const int textWidth = fontMetrics().horizontalAdvance(text());
    const qreal symbolWidth = m_symbol.isEmpty() ? 0 : m_symbolSize + (text().isEmpty() ? 0 : symbolSpacing);
    qreal x = (width() - textWidth - symbolWidth) / 2.0;
    const qreal midY = height() / 2.0;
    auto drawSymbol = [&](qreal at) {
        const qreal drawn = m_symbolSize * SymbolIcons::glyphScale;
        const qreal grow = (drawn - m_symbolSize) / 2.0;
        SymbolIcons::paint(painter, QRectF(at - grow, midY - drawn / 2.0, drawn, drawn), m_symbol, tint);
    };
    if (!m_symbol.isEmpty() && m_placement == SymbolPlacement::leading) {
        drawSymbol(x);
        x += symbolWidth;
    }
    painter.setPen(tint);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (!m_symbol.isEmpty() && m_placement == SymbolPlacement::trailing)
        drawSymbol(x + textWidth + symbolSpacing);
}

} // namespace zorvik
