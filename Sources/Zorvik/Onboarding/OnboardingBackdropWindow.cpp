#include "Onboarding/OnboardingBackdropWindow.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace zorvik {

QList<OnboardingBackdropWindow::Line> OnboardingBackdropWindow::lines()
{
    return { { 0, 0.42, Theme::blue() }, { 1, 0.6, Theme::secondary() },   { 1, 0.34, Theme::amber() },
             { 2, 0.5, Theme::secondary() }, { 2, 0.28, Theme::mint() },   { 1, 0.12, Theme::secondary() },
             { 0, 0.06, Theme::secondary() }, { 0, 0.46, Theme::blue() },  { 1, 0.52, Theme::secondary() },
             { 1, 0.3, Theme::amber() } };
}

QRectF OnboardingBackdropWindow::lineRect(int i, QSizeF size)
{
    const QList<Line> all = lines();
    if (i < 0 || i >= all.size())
        return {};
    return QRectF(70 + 12 * all[i].indent, 38 + 13 * i, (size.width() - 58 - 24) * all[i].width, 4);
}

void OnboardingBackdropWindow::paint(QPainter& painter, const QRectF& rect)
{
    const qreal W = rect.width();
    const qreal H = rect.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, W, H), 10, 10);
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, W, H), QColor::fromRgbF(0.11f, 0.11f, 0.11f, 0.82f));
    painter.setPen(Qt::NoPen);
    // A Linux title bar: minimise, maximise and close at its right, in the
    // window's own neutral tones.
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, i == 2 ? 0.22f : 0.12f));
        painter.drawEllipse(QRectF(W - 19 - 13 * (2 - i), 9, 8, 8));
    }
    painter.fillRect(QRectF(0, 26, 58, H), QColor::fromRgbF(1, 1, 1, 0.04f));
    painter.fillRect(QRectF(0, 26, W, 1), QColor::fromRgbF(1, 1, 1, 0.06f));
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.09f));
    const qreal sidebar[] = { 30, 38, 30, 38, 30 };
    for (int i = 0; i < 5; ++i)
        painter.drawRoundedRect(QRectF(10, 38 + 14 * i, sidebar[i], 4), 2, 2);
    const QList<Line> all = lines();
    for (int i = 0; i < all.size(); ++i) {
        painter.setBrush(Theme::withAlpha(all[i].color, 0.32));
        painter.drawRoundedRect(lineRect(i, QSizeF(W, H)), 2, 2);
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 0.5));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace zorvik
