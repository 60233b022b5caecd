#include "Home/TodoCompletionRenderer.h"

#include "Theme.h"

#include <QLineF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace zorvik {

QList<qreal> TodoCompletionRenderer::strikeLengths(const QList<qreal>& lineWidths, qreal progress)
{
    qreal total = 0;
    for (const qreal width : lineWidths)
        total += width;
    qreal remaining = std::clamp<qreal>(progress, 0, 1) * total;
    QList<qreal> lengths;
    for (const qreal width : lineWidths) {
        lengths.append(std::min(std::max<qreal>(remaining, 0), width));
        remaining -= width;
    }
    return lengths;
}

void TodoCompletionRenderer::paint(QPainter& painter, const QTextLayout& layout, qreal progress, const QPointF& offset)
{
    QList<qreal> widths;
    for (int index = 0; index < layout.lineCount(); ++index)
        widths.append(layout.lineAt(index).naturalTextWidth());
    const QList<qreal> lengths = strikeLengths(widths, progress);
    painter.save();
    QPen pen(Theme::Paper::secondaryInk(), 0.75, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < layout.lineCount(); ++index) {
        if (lengths[index] <= 0)
            continue;
        const QTextLine line = layout.lineAt(index);
        const qreal x = offset.x() + layout.position().x() + line.x();
        const qreal y = offset.y() + layout.position().y() + line.y() + line.height() / 2;
        painter.drawLine(QLineF(x, y, x + lengths[index], y));
    }
    painter.restore();
}

QPainterPath todoCheckmarkPath(const QRectF& rect)
{
    QPainterPath path(QPointF(rect.left(), rect.center().y()));
    path.lineTo(0.36 * rect.width(), rect.bottom());
    path.lineTo(rect.right(), rect.top());
    return path;
}

QPainterPath trimmedTodoCheckmark(const QRectF& rect, qreal fraction)
{
    const QPainterPath whole = todoCheckmarkPath(rect);
    fraction = std::clamp<qreal>(fraction, 0, 1);
    QPainterPath result;
    if (fraction <= 0)
        return result;
    const QPointF a = whole.elementAt(0);
    const QPointF b = whole.elementAt(1);
    const QPointF c = whole.elementAt(2);
    const qreal first = QLineF(a, b).length();
    const qreal second = QLineF(b, c).length();
    qreal length = fraction * (first + second);
    result.moveTo(a);
    if (length <= first) {
        result.lineTo(QLineF(a, b).pointAt(length / first));
        return result;
    }
    result.lineTo(b);
    length -= first;
    result.lineTo(QLineF(b, c).pointAt(std::min<qreal>(1, length / second)));
    return result;
}

} // namespace zorvik
