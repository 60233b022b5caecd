#include "TimelineCellStyle.h"

#include "Theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace zorvik {

void TimelineCellStyle::paintRail(QPainter& painter, int height, bool isFirst, bool isLast, const QColor& dot)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::Border::timeline(), 0.5);
    painter.setPen(pen);
    if (!isFirst)
        painter.drawLine(QPointF(railX, 0), QPointF(railX, 14));
    if (!isLast)
        painter.drawLine(QPointF(railX, 24), QPointF(railX, height));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    painter.drawEllipse(QRectF(61, 16, 6, 6));
    painter.restore();
}

QLabel* TimelineCellStyle::wrappingLabel(const QColor& color, bool selectable, QFont::Weight weight)
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(12, weight));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QFont TimelineCellStyle::timeFont()
{
    // DejaVu Sans draws every digit at the same width.
    QFont font = Theme::font(12);
    font.setFamilies({QStringLiteral("DejaVu Sans"), font.family()});
    return font;
}

QLabel* TimelineCellStyle::timeLabel(const QColor& color)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(timeFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void TimelineCellStyle::setText(QLabel& label, const QString& text)
{
    label.setText(text);
}

int TimelineCellStyle::measure(const QLabel& label, int width, int maximumLines)
{
    // The label's own wrapping decides, so measuring and drawing agree.
    const QFontMetrics metrics(label.font());
    if (label.text().isEmpty())
        return metrics.height();
    int height = label.heightForWidth(std::max(1, width));
    if (maximumLines > 0)
        height = std::min(height, maximumLines * metrics.lineSpacing());
    return height;
}

} // namespace zorvik
