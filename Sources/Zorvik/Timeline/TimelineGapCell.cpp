#include "TimelineGapCell.h"

#include "CaptureGapLabel.h"
#include "L10n.h"
#include "Theme.h"
#include "TimelineCellStyle.h"

#include <QLabel>
#include <QPainter>

namespace zorvik {

TimelineGapCell::TimelineGapCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timeline-capture-gap"));
    m_caption = TimelineCellStyle::wrappingLabel(Theme::secondary(), false);
    m_caption->setParent(this);
}

void TimelineGapCell::configure(const CaptureCoverage::Gap& gap, const DayCalendar& calendar)
{
    const QString text = CaptureGapLabel::label(gap, calendar);
    m_caption->setText(text);
    const QString help = L10n::tr("No automatic recording during this interval");
    setToolTip(help);
    setAccessibleName(text);
    setAccessibleDescription(help);
    resizeEvent(nullptr);
}

int TimelineGapCell::rowHeight(int width) const
{
    return TimelineCellStyle::measure(*m_caption, std::max(width - 92, 1)) + 24;
}

void TimelineGapCell::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_caption->setGeometry(TimelineCellStyle::contentX, 12, std::max(width() - 92, 1), std::max(height() - 24, 0));
}

void TimelineGapCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::muted(), 1));
    const qreal m = height() / 2.0;
    painter.drawLine(QPointF(61, m - 1), QPointF(67, m - 5));
    painter.drawLine(QPointF(61, m + 5), QPointF(67, m + 1));
}

} // namespace zorvik
