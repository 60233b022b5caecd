#include "CapturedImageView.h"

#include <QPainter>

namespace zorvik {

CapturedImageView::CapturedImageView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CapturedImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

QSize CapturedImageView::sizeHint() const { return { 320, height() }; }

void CapturedImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, 0), fitted);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace zorvik
