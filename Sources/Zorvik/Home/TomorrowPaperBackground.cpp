#include "Home/TomorrowPaperBackground.h"

#include "KitAccessibility.h"
#include "Theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace zorvik {

namespace {

/// A soft drop shadow: a few widening, fading copies of `path` below it.
void shadow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal radius, QPointF offset)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = 4;
    for (int step = steps; step >= 1; --step) {
        QColor layer = color;
        layer.setAlphaF(color.alphaF() / steps * 0.8);
        painter.setBrush(layer);
        const qreal grow = radius * step / steps / 2;
        QPainterPathStroker stroker;
        stroker.setWidth(grow * 2);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.drawPath((path + stroker.createStroke(path)).translated(offset));
    }
    painter.restore();
}

} // namespace

TomorrowPaperBackground::TomorrowPaperBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitAccessibility::hide(*this);
}

QPainterPath TomorrowPaperBackground::foldedPaper(const QSizeF& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal f = std::min(w / 5, foldSide);
    QPainterPath path(QPointF(5, 0));
    path.lineTo(w - f, 0);
    path.lineTo(w, f);
    path.lineTo(w, h - 5);
    path.quadTo(w, h, w - 5, h);
    path.lineTo(5, h);
    path.quadTo(0, h, 0, h - 5);
    path.lineTo(0, 5);
    path.quadTo(0, 0, 5, 0);
    path.closeSubpath();
    return path;
}

QPainterPath TomorrowPaperBackground::paperFold(const QSizeF& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path(QPointF(0, 0));
    path.lineTo(w, h);
    path.quadTo(17, h - 3, 8, h - 2);
    path.quadTo(4, h - 4, 0, 0);
    path.closeSubpath();
    return path;
}

void TomorrowPaperBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = QSizeF(this->size());

    // 1. The backing sheet, turned by 1.2° about its centre.
    painter.save();
    painter.translate(size.width() / 2, size.height() / 2 + 2);
    painter.rotate(1.2);
    QPainterPath backing;
    backing.addRoundedRect(QRectF(-size.width() / 2 + 1, -size.height() / 2, size.width() - 2, size.height()), 4, 4);
    shadow(painter, backing, QColor(0, 0, 0, qRound(0.22 * 255)), 7, QPointF(0, 5));
    painter.fillPath(backing, Theme::Paper::backing());
    painter.restore();

    // 2. The main sheet.
    const QPainterPath sheet = foldedPaper(size);
    shadow(painter, sheet, QColor(0, 0, 0, qRound(0.24 * 255)), 8, QPointF(0, 5));
    QLinearGradient fill(QPointF(0, 0), QPointF(size.width(), size.height()));
    fill.setColorAt(0, Theme::Paper::gradientStart());
    fill.setColorAt(1, Theme::Paper::gradientEnd());
    painter.fillPath(sheet, fill);
    QPen border(Theme::Paper::border(), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    border.setMiterLimit(10);
    painter.strokePath(sheet, border);

    // 3. The grain: the same thousand short strokes on every draw.
    painter.save();
    painter.setClipPath(sheet);
    QPainterPath grain;
    for (int i = 0; i < 1000; ++i) {
        const qreal x = ((19 + 73 * i) % 997) / 997.0 * size.width();
        const qreal y = ((41 + 137 * i) % 991) / 991.0 * size.height();
        grain.moveTo(x, y);
        grain.lineTo(x + 1.8, y + 0.7);
    }
    painter.strokePath(grain, QPen(QColor(120, 80, 40, qRound(0.055 * 255)), 0.45));
    painter.restore();

    // 4. The flap in the top-right corner.
    painter.save();
    painter.translate(size.width() - foldSide, 0);
    const QPainterPath flap = paperFold(QSizeF(foldSide, foldSide));
    shadow(painter, flap, Theme::Paper::foldShadow(), 4, QPointF(-2, 4));
    QLinearGradient flapFill(QPointF(foldSide, 0), QPointF(0, foldSide));
    flapFill.setColorAt(0, Theme::Paper::foldStart());
    flapFill.setColorAt(1, Theme::Paper::foldEnd());
    painter.fillPath(flap, flapFill);
    painter.restore();
}

} // namespace zorvik
