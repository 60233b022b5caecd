#include "TimelineCellStyle.h"

#include "Theme.h"
#include "Timeline/TimelineWrappingLabel.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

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
    auto* label = new TimelineWrappingLabel(selectable);
    label->setFont(Theme::font(12, weight));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    // Inside a list or a button a label would take the view's text role instead.
    label->setForegroundRole(QPalette::WindowText);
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
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

int TimelineCellStyle::measure(const QLabel& label, int width, int maximumLines)
{
    // The label's own wrapping decides, so measuring and drawing agree.
    const QFontMetrics metrics(label.font());
    if (label.text().isEmpty())
        return metrics.height();
    if (const auto* wrapping = qobject_cast<const TimelineWrappingLabel*>(&label))
        return wrapping->heightForWidth(std::max(1, width), maximumLines);
    int height = label.heightForWidth(std::max(1, width));
    if (maximumLines > 0)
        height = std::min(height, maximumLines * metrics.lineSpacing());
    return height;
}

QLabel* TimelineCellStyle::wrappingLabel(TextStyle style, const QColor& color)
{
    switch (style) {
    case TextStyle::title: return wrappingLabel(color, false, QFont::Medium);
    case TextStyle::plain: return wrappingLabel(color, false);
    case TextStyle::selectable: return wrappingLabel(color, true);
    }
    return wrappingLabel(color, false);
}

namespace {

QHash<QString, int>& measurements()
{
    static QHash<QString, int> memo;
    return memo;
}

} // namespace

void TimelineCellStyle::forgetMeasurements()
{
    measurements().clear();
}

int TimelineCellStyle::measureText(const QString& text, TextStyle style, int width, int maximumLines)
{
    // One never-shown label per font measures, so the numbers are the labels'
    // own. A selectable label wraps and measures like a plain one of its font
    // (checked by a test), and the plain one measures without a text document.
    static QLabel* prototypes[2] = {nullptr, nullptr};
    const int font = style == TextStyle::title ? 0 : 1;
    QLabel*& prototype = prototypes[font];
    if (!prototype)
        prototype = wrappingLabel(font == 0 ? TextStyle::title : TextStyle::plain, Theme::text());
    if (text.isEmpty())
        return QFontMetrics(prototype->font()).height();
    QHash<QString, int>& memo = measurements();
    const QString key = QString::number(font) + u'|' + QString::number(width) + u'|'
        + QString::number(maximumLines) + u'|' + text;
    if (const auto found = memo.constFind(key); found != memo.constEnd())
        return *found;
    prototype->setText(text);
    const int height = measure(*prototype, width, maximumLines);
    if (memo.size() >= 8192)
        memo.clear();
    memo.insert(key, height);
    return height;
}

QString TimelineCellStyle::elidedToLines(const QString& text, const QFont& font, int width, int lines)
{
    if (text.isEmpty() || lines < 1)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lastStart = 0;
    int count = 0;
    bool cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        if (count == lines) {
            cut = true;
            break;
        }
        lastStart = line.textStart();
        ++count;
    }
    layout.endLayout();
    if (!cut)
        return text;
    const QFontMetrics metrics(font);
    const QString last = metrics.elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, std::max(1, width));
    return text.left(lastStart) + last;
}

} // namespace zorvik
