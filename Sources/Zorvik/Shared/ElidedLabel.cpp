#include "ElidedLabel.h"

#include "Theme.h"

#include <QPainter>
#include <QStyle>

namespace zorvik {

ElidedLabel::ElidedLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(Theme::font(pixelSize, weight));
    setText(text);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setColor(color);
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    if (!color.isValid()) {
        update();
        return;
    }
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
    update();
}

bool ElidedLabel::isElided() const
{
    if (wordWrap())
        return false;
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (wordWrap())
        return QLabel::minimumSizeHint();
    const QSize hint = QLabel::minimumSizeHint();
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026));
    return { std::min(hint.width(), ellipsis + contentsMargins().left() + contentsMargins().right()), hint.height() };
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    QColor colour = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    if (!isEnabled())
        colour.setAlphaF(colour.alphaF() * 0.5f);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine, shown);
}

} // namespace zorvik
