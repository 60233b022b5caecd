#include "Onboarding/OnboardingPanelReplica.h"

#include "SymbolIcons.h"
#include "Theme.h"

#include <QPainter>

namespace zorvik {

namespace {
constexpr qreal kCorner = 12;
constexpr qreal kArrowHalfWidth = 9;
} // namespace

qreal OnboardingPanelReplica::clampedArrowX(const QRectF& body, qreal arrowX)
{
    const qreal low = body.left() + kCorner + kArrowHalfWidth;
    const qreal high = body.right() - kCorner - kArrowHalfWidth;
    return std::max(low, std::min(arrowX, high));
}

QPainterPath OnboardingPanelReplica::popoverPath(const QRectF& body, qreal arrowX, qreal a)
{
    const qreal x = clampedArrowX(body, arrowX);
    const qreal r = kCorner;
    const qreal left = body.left(), top = body.top(), right = body.right(), bottom = body.bottom();
    QPainterPath path;
    path.moveTo(left + r, top);
    path.lineTo(x - kArrowHalfWidth, top);
    path.quadTo(QPointF(x - 3, top), QPointF(x, top - a));
    path.quadTo(QPointF(x + 3, top), QPointF(x + kArrowHalfWidth, top));
    path.lineTo(right - r, top);
    path.arcTo(QRectF(right - 2 * r, top, 2 * r, 2 * r), 90, -90);
    path.lineTo(right, bottom - r);
    path.arcTo(QRectF(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(left + r, bottom);
    path.arcTo(QRectF(left, bottom - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(left, top + r);
    path.arcTo(QRectF(left, top, 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    return path;
}

OnboardingPanelReplica::OnboardingPanelReplica()
{
    for (const OnboardingTimelineEntry& entry : OnboardingTimelineEntry::samples())
        m_rows.append(OnboardingTimelineRow(entry));
}

OnboardingPanelReplica::Frames OnboardingPanelReplica::layout(QSizeF size) const
{
    const qreal W = size.width();
    const qreal H = size.height();
    Frames f;
    f.body = QRectF(0, arrowHeight, W, H - arrowHeight);
    const qreal header = f.body.top() + 7;
    f.gear = QRectF(f.body.right() - 10 - 13, header + 4.5, 13, 13);
    f.tabs = QRectF(f.gear.left() - 8 - 54, header, 54, 22);
    f.selection = QRectF(27, 2, 25, 18);
    f.chatIcon = QRectF(8, 4.5, 13, 13);
    f.timelineIcon = f.chatIcon.translated(25, 0);
    f.card = QRectF(8, header + 22 + 6, f.body.width() - 16, f.body.bottom() - (header + 28) - 8);
    f.add = QRectF(f.card.width() - 8 - 12, 7, 12, 12);
    qreal y = 22;
    for (const OnboardingTimelineRow& row : m_rows) {
        const qreal width = f.card.width() - 20;
        const qreal height = row.height(width);
        f.rows.append(QRectF(10, y, width, height));
        y += height;
    }
    const qreal u = f.rows.isEmpty() ? 5 : f.rows.first().top() + 8 + 5;
    f.rail = QRectF(53.5, u, 1, std::max<qreal>(0, y - u));
    return f;
}

void OnboardingPanelReplica::paint(QPainter& painter, QSizeF size,
                                   const std::function<void(QPainter&, int)>& rowTransform) const
{
    const Frames f = layout(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = popoverPath(f.body, arrowX, arrowHeight);
    // A soft shadow under the popover, then the popover itself.
    painter.setPen(Qt::NoPen);
    for (int i = 1; i <= 4; ++i) {
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.07f));
        painter.drawPath(outline.translated(0, 2.0 * i));
    }
    painter.setBrush(QColor::fromRgbF(0.15f, 0.148f, 0.135f, 0.98f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 0.5));
    painter.drawPath(outline);

    // The tabs (Timeline selected) and the gear.
    painter.setPen(QPen(Theme::Border::standard(), 0.5));
    painter.setBrush(Theme::Surface::card());
    painter.drawRoundedRect(f.tabs, 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Surface::selected());
    painter.drawRoundedRect(f.selection.translated(f.tabs.topLeft()), 5, 5);
    SymbolIcons::paint(painter, f.chatIcon.translated(f.tabs.topLeft()), QStringLiteral("bubble.left.and.bubble.right"),
                       Theme::muted());
    SymbolIcons::paint(painter, f.timelineIcon.translated(f.tabs.topLeft()), QStringLiteral("clock"), Theme::text());
    SymbolIcons::paint(painter, f.gear, QStringLiteral("gearshape"), Theme::secondary());

    // The timeline card: the rail, the add button and the rows.
    painter.setPen(QPen(Theme::Border::standard(), 0.5));
    painter.setBrush(Theme::Surface::card());
    painter.drawRoundedRect(f.card, 10, 10);
    painter.translate(f.card.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), f.card.size()));
    painter.fillRect(f.rail, Theme::Border::timeline());
    SymbolIcons::paint(painter, f.add, QStringLiteral("plus"), Theme::amber());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        painter.save();
        if (rowTransform)
            rowTransform(painter, int(i));
        painter.translate(f.rows[i].topLeft());
        m_rows[i].paint(painter, f.rows[i].width());
        painter.restore();
    }
    painter.restore();
}

} // namespace zorvik
