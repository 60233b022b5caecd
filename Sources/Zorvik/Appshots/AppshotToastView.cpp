#include "AppshotToastView.h"

#include "ElidedLabel.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorvik {

AppshotThumbnailView::AppshotThumbnailView(QImage image, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
{
    setFixedSize(slot);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF AppshotThumbnailView::imageFrame() const
{
    const QSizeF area(slot);
    if (m_image.width() <= 0 || m_image.height() <= 0)
        return QRectF(QPointF(0, 0), area);
    const double scale = std::min(area.width() / m_image.width(), area.height() / m_image.height());
    const QSizeF fitted(m_image.width() * scale, m_image.height() * scale);
    return QRectF(QPointF((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
}

double AppshotThumbnailView::cornerRadius() const
{
    const QRectF frame = imageFrame();
    return std::min(0.25 * std::min(frame.width(), frame.height()), 8.0);
}

void AppshotThumbnailView::setAlpha(double alpha)
{
    m_alpha = alpha;
    update();
}

void AppshotThumbnailView::paintEvent(QPaintEvent*)
{
    if (m_alpha <= 0 || m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_alpha);
    QPainterPath clip;
    const QRectF frame = imageFrame();
    clip.addRoundedRect(frame, cornerRadius(), cornerRadius());
    painter.setClipPath(clip);
    painter.drawImage(frame, m_image);
}

AppshotToastView::AppshotToastView(std::optional<QImage> image, const QString& symbolName, const QString& title,
                                   const std::optional<QString>& detail, bool isWarning, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_detail(detail)
    , m_isWarning(isWarning)
{
    setFixedSize(size);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);

    QWidget* leading = nullptr;
    if (image) {
        m_thumbnail = new AppshotThumbnailView(*image);
        leading = m_thumbnail;
    } else {
        leading = symbol(symbolName, 14, isWarning ? Theme::amber() : Theme::mint());
    }
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    ElidedLabel* titleLabel = label(title, 12, QFont::DemiBold, Theme::text());
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(titleLabel);
    if (detail && !detail->isEmpty()) {
        ElidedLabel* detailLabel = label(*detail, 12, QFont::Normal, isWarning ? Theme::amber() : Theme::secondary());
        detailLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The detail gives way first when space is short.
        detailLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(detailLabel);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    row->addLayout(column, 1);
    row->setAlignment(column, Qt::AlignVCenter);

    QString accessible = title;
    if (detail && !detail->isEmpty())
        accessible += QStringLiteral(", ") + *detail;
    setAccessibleName(accessible);
    setText(accessible);

    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onClick)
            onClick();
    });
}

void AppshotToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::Border::standard(), 0.5));
    painter.setBrush(Theme::withAlpha(Theme::Surface::background(), 0.97));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 13, 13);
}

} // namespace zorvik
