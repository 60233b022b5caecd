#include "StillLayer.h"

#include "Theme.h"

#include <QPainter>
#include <QWidget>

namespace zorvik {

void StillLayer::paint(QWidget& widget, const std::function<void(QPainter&)>& draw)
{
    QPainter painter(&widget);
    paint(painter, widget, widget.rect(), QString(), draw);
}

void StillLayer::paint(QPainter& painter, const QWidget& widget, const QRect& box, const QString& key,
                       const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    const bool dark = Theme::isDark(widget);
    if (m_image.isNull() || m_box != box || m_key != key || m_ratio != ratio || m_dark != dark) {
        m_box = box;
        m_key = key;
        m_ratio = ratio;
        m_dark = dark;
        m_image = QImage((QSizeF(box.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (m_image.isNull())
            return;
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter kept(&m_image);
        kept.translate(-box.topLeft());
        draw(kept);
    }
    // Unscaled and at a whole pixel: copied, not filled.
    painter.drawImage(QPointF(box.topLeft()), m_image);
}

void StillLayer::invalidate() { m_image = QImage(); }

} // namespace zorvik
