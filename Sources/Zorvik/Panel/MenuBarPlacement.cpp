#include "MenuBarPlacement.h"

#include <algorithm>
#include <cmath>

namespace zorvik::MenuBarPlacement {

namespace {
/// The margin in a dimension of this length, and the length left for the panel.
qreal marginFor(qreal length)
{
    return length > 2 * margin ? margin : 0;
}

qreal fitted(qreal requested, qreal available)
{
    if (!std::isfinite(requested))
        return available;
    return std::min(available, std::max<qreal>(0, requested));
}
} // namespace

bool isValid(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.right())
           && std::isfinite(rect.bottom());
}

std::optional<int> visibleAnchorScreen(const QRectF& anchor, const QList<QRectF>& screens)
{
    if (!isValid(anchor))
        return std::nullopt;
    for (int index = 0; index < screens.size(); ++index) {
        const QRectF& frame = screens[index];
        if (!isValid(frame))
            continue;
        const bool inside = anchor.left() >= frame.left() && anchor.top() >= frame.top()
                            && anchor.right() <= frame.right() && anchor.bottom() <= frame.bottom();
        if (inside && anchor.bottom() <= frame.top() + anchorBand)
            return index;
    }
    return std::nullopt;
}

QRectF fallbackFrame(const QSizeF& size, const QRectF& visibleFrame)
{
    if (!isValid(visibleFrame))
        return {};
    const qreal horizontal = marginFor(visibleFrame.width());
    const qreal vertical = marginFor(visibleFrame.height());
    const qreal width = fitted(size.width(), visibleFrame.width() - 2 * horizontal);
    const qreal height = fitted(size.height(), visibleFrame.height() - 2 * vertical);
    return QRectF(visibleFrame.right() - horizontal - width, visibleFrame.top() + vertical, width, height);
}

QRectF anchoredFrame(const QSizeF& size, const QRectF& anchor, const QRectF& visibleFrame)
{
    const QRectF corner = fallbackFrame(size, visibleFrame);
    if (corner.isEmpty() || !isValid(anchor))
        return corner;
    const qreal horizontal = marginFor(visibleFrame.width());
    const qreal vertical = marginFor(visibleFrame.height());
    const qreal top = std::max(anchor.bottom(), visibleFrame.top() + vertical);
    const qreal height = std::min(corner.height(), visibleFrame.bottom() - vertical - top);
    if (height <= 0)
        return corner;
    const qreal width = corner.width();
    const qreal left = std::clamp(anchor.center().x() - width / 2, visibleFrame.left() + horizontal,
                                  visibleFrame.right() - horizontal - width);
    return QRectF(left, top, width, height);
}

std::optional<QRectF> pointerFrame(const QSizeF& size, const QPointF& pointer, const QRectF& screenFrame,
                                   const QRectF& visibleFrame)
{
    if (!isValid(screenFrame) || !isValid(visibleFrame) || !std::isfinite(pointer.x()) || !std::isfinite(pointer.y())
        || !screenFrame.contains(pointer))
        return std::nullopt;
    if (pointer.y() <= screenFrame.top() + anchorBand)
        return anchoredFrame(size, QRectF(pointer - QPointF(0.5, 0.5), QSizeF(1, 1)), visibleFrame);
    if (pointer.y() < screenFrame.bottom() - anchorBand)
        return std::nullopt;
    const QRectF corner = fallbackFrame(size, visibleFrame);
    if (corner.isEmpty())
        return std::nullopt;
    const qreal horizontal = marginFor(visibleFrame.width());
    const qreal vertical = marginFor(visibleFrame.height());
    const qreal bottom = std::min(pointer.y(), visibleFrame.bottom() - vertical);
    const qreal height = std::min(corner.height(), bottom - (visibleFrame.top() + vertical));
    if (height <= 0)
        return corner;
    const qreal width = corner.width();
    const qreal left = std::clamp(pointer.x() - width / 2, visibleFrame.left() + horizontal,
                                  visibleFrame.right() - horizontal - width);
    return QRectF(left, bottom - height, width, height);
}

} // namespace zorvik::MenuBarPlacement
