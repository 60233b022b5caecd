#include "Home/MorningSpiritImages.h"

#include "Home/MorningSpiritRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zorvik {

namespace {

// Every part is drawn in its own rectangle's units (0,0 at its top left).

void background(QPainter& p)
{
    QRadialGradient glow(QPointF(150, 118), 150);
    glow.setColorAt(0, QColor(92, 84, 58, 150));
    glow.setColorAt(0.55, QColor(54, 50, 38, 70));
    glow.setColorAt(1, QColor(20, 20, 18, 0));
    p.fillRect(QRectF(0, 0, 300, 216), glow);
    // A few faint morning stars.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 222, 180, 90));
    for (const QPointF& star : {QPointF(36, 40), QPointF(72, 22), QPointF(250, 30), QPointF(270, 78), QPointF(28, 104)})
        p.drawEllipse(star, 1.6, 1.6);
}

void sprout(QPainter& p)
{
    QPen stem(QColor(126, 196, 120), 3.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stem);
    QPainterPath path(QPointF(18, 53));
    path.cubicTo(18, 40, 20, 30, 23, 20);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    QLinearGradient leaf(0, 0, 47, 30);
    leaf.setColorAt(0, QColor(170, 226, 140));
    leaf.setColorAt(1, QColor(96, 170, 100));
    p.setBrush(leaf);
    QPainterPath left(QPointF(22, 24));
    left.cubicTo(12, 10, 2, 12, 1, 4);
    left.cubicTo(12, 0, 22, 8, 22, 24);
    p.drawPath(left);
    QPainterPath right(QPointF(23, 20));
    right.cubicTo(30, 4, 40, 2, 46, 6);
    right.cubicTo(42, 18, 32, 22, 23, 20);
    p.drawPath(right);
}

QPainterPath sheet()
{
    // A sheet of paper with its top-right corner folded down, sitting on the ground.
    QPainterPath path(QPointF(14, 10));
    path.lineTo(94, 1);
    path.lineTo(126, 30);
    path.lineTo(130, 104);
    path.quadTo(66, 112, 4, 106);
    path.lineTo(2, 22);
    path.quadTo(2, 11, 14, 10);
    return path;
}

void outline(QPainter& p)
{
    const QPainterPath path = sheet();
    QLinearGradient paper(0, 0, 0, 110);
    paper.setColorAt(0, QColor(250, 246, 232));
    paper.setColorAt(1, QColor(226, 218, 196));
    p.setBrush(paper);
    p.setPen(QPen(QColor(120, 108, 84), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    // Cheeks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 150, 130, 110));
    p.drawEllipse(QPointF(52, 66), 7, 4);
    p.drawEllipse(QPointF(110, 66), 7, 4);
    // A small smile under the eyes.
    p.setPen(QPen(QColor(92, 80, 62), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath smile(QPointF(74, 68));
    smile.quadTo(82, 74, 90, 68);
    p.drawPath(smile);
}

void fold(QPainter& p)
{
    // The folded corner: a triangle tucked under the cut edge of the sheet.
    QPainterPath path(QPointF(0, 1));
    path.lineTo(4, 26);
    path.lineTo(31, 29);
    path.closeSubpath();
    QLinearGradient shade(0, 0, 31, 29);
    shade.setColorAt(0, QColor(214, 204, 178));
    shade.setColorAt(1, QColor(246, 240, 222));
    p.setBrush(shade);
    p.setPen(QPen(QColor(120, 108, 84), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void eyes(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 44, 36));
    p.drawEllipse(QPointF(7, 11), 4.6, 6.6);
    p.drawEllipse(QPointF(25, 11), 4.6, 6.6);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QPointF(8.6, 8.4), 1.5, 1.5);
    p.drawEllipse(QPointF(26.6, 8.4), 1.5, 1.5);
}

void sparkle(QPainter& p)
{
    QPainterPath star(QPointF(14, 0));
    star.quadTo(15.5, 13, 28, 14.5);
    star.quadTo(15.5, 16, 14, 29);
    star.quadTo(12.5, 16, 0, 14.5);
    star.quadTo(12.5, 13, 14, 0);
    QRadialGradient light(QPointF(14, 14.5), 14);
    light.setColorAt(0, QColor(255, 244, 196));
    light.setColorAt(1, QColor(244, 198, 92));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawPath(star);
}

} // namespace

QImage MorningSpiritImages::draw(const QString& name, qreal scale)
{
    const QRectF rect = MorningSpiritRenderer::partRect(name);
    if (rect.isEmpty())
        return {};
    QImage image((rect.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    if (name == QLatin1String("Background"))
        background(painter);
    else if (name == QLatin1String("Sprout"))
        sprout(painter);
    else if (name == QLatin1String("Outline"))
        outline(painter);
    else if (name == QLatin1String("Fold"))
        fold(painter);
    else if (name == QLatin1String("Eyes"))
        eyes(painter);
    else if (name == QLatin1String("Sparkle"))
        sparkle(painter);
    return image;
}

const QHash<QString, QImage>& MorningSpiritImages::shared()
{
    static const QHash<QString, QImage> images = [] {
        QHash<QString, QImage> result;
        for (const QString& name : MorningSpiritRenderer::partNames())
            result.insert(name, draw(name, 3));
        return result;
    }();
    return images;
}

} // namespace zorvik
