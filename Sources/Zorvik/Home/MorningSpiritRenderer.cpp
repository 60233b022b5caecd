#include "Home/MorningSpiritRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace zorvik::MorningSpiritRenderer {

namespace {

constexpr qreal pi = std::numbers::pi;

void draw(QPainter& painter, const QHash<QString, QImage>& images, const QString& part)
{
    const auto found = images.constFind(part);
    if (found == images.constEnd() || found->isNull())
        return;
    painter.drawImage(partRect(part), *found);
}

} // namespace

QStringList partNames()
{
    return {QStringLiteral("Background"), QStringLiteral("Sprout"), QStringLiteral("Outline"),
            QStringLiteral("Fold"), QStringLiteral("Eyes"), QStringLiteral("Sparkle")};
}

QRectF partRect(const QString& part)
{
    if (part == QLatin1String("Background"))
        return {0, 0, 300, 216};
    if (part == QLatin1String("Sprout"))
        return {199, 120, 47, 53};
    if (part == QLatin1String("Outline"))
        return {51, 63, 133, 110};
    if (part == QLatin1String("Fold"))
        return {145, 64, 32, 30};
    if (part == QLatin1String("Eyes"))
        return {117, 100, 32, 22};
    if (part == QLatin1String("Sparkle"))
        return {176, 41, 28, 29};
    return {};
}

qreal breath(qreal t) { return (1 - std::cos(2 * pi * t / 5.6)) / 2; }

qreal sproutAngle(qreal t) { return 1.8 * std::sin(2 * pi * t / 6.8); }

qreal blink(qreal t)
{
    const qreal cycle = std::fmod(std::max<qreal>(0, t), 8.4);
    for (const qreal start : {2.8, 6.4}) {
        const qreal p = (cycle - start) / 0.22;
        if (p >= 0 && p <= 1)
            return 1 - 0.92 * std::sin(pi * p);
    }
    return 1;
}

void paintGround(QPainter& painter)
{
    painter.save();
    painter.translate(0, 168);
    painter.setClipRect(QRectF(0, 0, 300, 48));
    painter.setPen(Qt::NoPen);
    QPainterPath path(QPointF(0, 8));
    path.cubicTo(48, 3, 84, 3, 121, 3);
    path.cubicTo(165, 2, 207, 3, 242, 7);
    path.cubicTo(266, 9, 286, 12, 300, 15);
    path.lineTo(300, 48);
    path.lineTo(0, 48);
    path.closeSubpath();
    QLinearGradient fill(0, 2.64, 0, 48);
    fill.setColorAt(0, QColor(69, 67, 54));
    fill.setColorAt(0.35, QColor(48, 47, 39));
    fill.setColorAt(1, QColor(37, 36, 31));
    painter.setBrush(fill);
    painter.drawPath(path);

    // The light pool under the mascot; its soft rim stands in for a 1-unit blur.
    painter.translate(130, 8);
    painter.scale(116, 11);
    QRadialGradient glow(QPointF(0, 0), 1);
    glow.setColorAt(0, QColor(170, 160, 121, qRound(0.58 * 255)));
    glow.setColorAt(0.45, QColor(139, 130, 96, qRound(0.29 * 255)));
    glow.setColorAt(1, QColor(139, 130, 96, 0));
    painter.setBrush(glow);
    painter.drawEllipse(QRectF(-1, -1, 2, 2));
    painter.restore();
}

void composite(QPainter& painter, const QRectF& target, qreal t, const QHash<QString, QImage>& images)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer((target.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        paint(layerPainter, target.size(), t, images);
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Lighten);
    painter.drawImage(target.topLeft(), layer);
    painter.restore();
}

void paint(QPainter& painter, const QSizeF& size, qreal t, const QHash<QString, QImage>& images)
{
    t = std::max<qreal>(0, t);
    const qreal b = breath(t);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(size.width() / designWidth, size.height() / designHeight);
    draw(painter, images, QStringLiteral("Background"));
    paintGround(painter);

    painter.save();
    painter.translate(217, 172);
    painter.rotate(sproutAngle(t));
    painter.translate(-217, -172);
    draw(painter, images, QStringLiteral("Sprout"));
    painter.restore();

    painter.save();
    painter.translate(117.5, 173 - 3 * b);
    painter.scale(1 + 0.006 * b, 1 - 0.008 * b);
    painter.translate(-117.5, -173);
    draw(painter, images, QStringLiteral("Outline"));
    draw(painter, images, QStringLiteral("Fold"));
    painter.translate(133, 111);
    painter.scale(1, blink(t));
    painter.translate(-133, -111);
    draw(painter, images, QStringLiteral("Eyes"));
    painter.restore();

    painter.save();
    painter.setOpacity(painter.opacity() * (1 - 0.22 * b));
    draw(painter, images, QStringLiteral("Sparkle"));
    painter.restore();
    painter.restore();
}

} // namespace zorvik::MorningSpiritRenderer
