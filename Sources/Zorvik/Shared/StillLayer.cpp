#include "StillLayer.h"

#include "Theme.h"

#include <QPainter>
#include <QWidget>

namespace zorvik {

void StillLayer::paint(QWidget& widget, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    const bool dark = Theme::isDark(widget);
    if (m_image.isNull() || m_size != widget.size() || m_ratio != ratio || m_dark != dark) {
        m_size = widget.size();
        m_ratio = ratio;
        m_dark = dark;
        m_image = QImage((QSizeF(m_size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (m_image.isNull())
            return;
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        draw(painter);
    }
    // Unscaled and at a whole pixel: copied, not filled.
    QPainter painter(&widget);
    painter.drawImage(QPointF(0, 0), m_image);
}

void StillLayer::invalidate() { m_image = QImage(); }

} // namespace zorvik
