#include "HighlightedTextView.h"

#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace zorvik {

namespace {

QList<QTextLayout::FormatRange> formats(const QList<FoldedText::Range>& marks, qsizetype limit)
{
    QList<QTextLayout::FormatRange> result;
    QTextCharFormat mark;
    mark.setForeground(Theme::amber());
    mark.setBackground(Theme::Surface::searchMatch());
    mark.setFont(Theme::font(12, QFont::Medium));
    for (const FoldedText::Range& range : marks) {
        const qsizetype end = std::min(range.end, limit);
        if (range.start < end)
            result.append({ int(range.start), int(end - range.start), mark });
    }
    return result;
}

} // namespace

HighlightedTextView::HighlightedTextView(QWidget* parent) : QWidget(parent)
{
    setFont(Theme::font(12));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HighlightedTextView::setText(const QString& text, const QList<FoldedText::Range>& marks)
{
    if (text == m_text && marks == m_marks)
        return;
    m_text = text;
    m_marks = marks;
    updateGeometry();
    update();
}

void HighlightedTextView::setMaximumLines(int lines)
{
    m_maximumLines = std::max(0, lines);
    updateGeometry();
    update();
}

QList<HighlightedTextView::Line> HighlightedTextView::lines(qreal width, bool* cut) const
{
    QList<Line> result;
    *cut = false;
    if (m_text.isEmpty())
        return result;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(formats(m_marks, m_text.size()));
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(width, 1));
        if (m_maximumLines > 0 && result.size() == m_maximumLines) {
            *cut = true;
            break;
        }
        result.append({ line.textStart(), line.textLength() });
    }
    layout.endLayout();
    return result;
}

qreal HighlightedTextView::neededHeight(qreal width) const
{
    bool cut = false;
    const qsizetype count = lines(width, &cut).size();
    if (count == 0)
        return 0;
    const QFontMetricsF metrics(Theme::font(12, QFont::Medium));
    return count * metrics.height() + (count - 1) * lineSpacing;
}

int HighlightedTextView::heightForWidth(int width) const
{
    return int(std::ceil(neededHeight(width)));
}

QSize HighlightedTextView::sizeHint() const
{
    const int w = width() > 0 ? width() : 300;
    return { w, heightForWidth(w) };
}

void HighlightedTextView::paintEvent(QPaintEvent*)
{
    bool cut = false;
    const QList<Line> shown = lines(width(), &cut);
    if (shown.isEmpty())
        return;
    // The shown text: the laid-out lines, the last one ending in "…" when more was left out.
    QString text = m_text.left(shown.last().start + shown.last().length);
    if (cut) {
        const QFontMetricsF metrics(font());
        const qsizetype lastStart = shown.last().start;
        QString last = text.mid(lastStart);
        while (!last.isEmpty() && metrics.horizontalAdvance(last + QStringLiteral("…")) > width())
            last.chop(1);
        text = text.left(lastStart) + last.trimmed() + QStringLiteral("…");
    }
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(formats(m_marks, text.size()));
    const QFontMetricsF metrics(Theme::font(12, QFont::Medium));
    qreal y = 0;
    layout.beginLayout();
    int count = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += metrics.height() + lineSpacing;
        if (m_maximumLines > 0 && ++count > m_maximumLines)
            break;
    }
    layout.endLayout();
    QPainter painter(this);
    painter.setPen(Theme::secondary());
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace zorvik
