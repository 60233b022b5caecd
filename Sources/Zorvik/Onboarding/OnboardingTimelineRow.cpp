#include "Onboarding/OnboardingTimelineRow.h"

#include "ApplicationIcons.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace zorvik {

namespace {

QFont bodyFont() { return Theme::font(10); }

/// The body's lines at `width` (at most two; the second ends in an ellipsis
/// when text is left over).
QStringList bodyLines(const QString& body, qreal width)
{
    QStringList lines;
    if (width <= 0 || body.isEmpty())
        return lines;
    const QFont font = bodyFont();
    QTextLayout layout(body, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line takes the rest, cut with an ellipsis.
            const QString rest = body.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(body.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

qreal lineStep() { return QFontMetricsF(bodyFont()).height() + 1; }

} // namespace

OnboardingTimelineRow::Frames OnboardingTimelineRow::layout(qreal W, qreal bodyHeight, int iconCount)
{
    Frames f;
    f.start = QRectF(-4, 1, 38, 14);
    f.end = QRectF(-4, 16, 38, 14);
    f.dot = QRectF(41.5, 5.5, 5, 5);
    const qreal w = std::max<qreal>(0, W - 54);
    f.title = QRectF(54, 0, w, 16);
    const qreal h = std::min(bodyHeight, maximumBodyHeight);
    f.body = QRectF(54, 19, w, h);
    for (int i = 0; i < iconCount; ++i)
        f.icons.append(QRectF(54 + 20 * i, 19 + h + 6, 15, 15));
    return f;
}

OnboardingTimelineRow::OnboardingTimelineRow(OnboardingTimelineEntry entry) : m_entry(std::move(entry)) {}

qreal OnboardingTimelineRow::bodyHeight(qreal width) const
{
    const qsizetype lines = bodyLines(m_entry.body, width).size();
    return std::min(std::ceil(lines * lineStep()), maximumBodyHeight);
}

qreal OnboardingTimelineRow::height(qreal width) const
{
    return bodyHeight(std::max<qreal>(0, width - 54)) + 19 + 6 + 15 + 14;
}

void OnboardingTimelineRow::paint(QPainter& painter, qreal width) const
{
    const qreal textWidth = std::max<qreal>(0, width - 54);
    const Frames f = layout(width, bodyHeight(textWidth), int(m_entry.applications.size()));
    painter.save();
    QFont digits = Theme::font(10);
    digits.setStyleHint(QFont::Monospace); // the digits line up
    painter.setFont(digits);
    painter.setPen(Theme::secondary());
    painter.drawText(f.start, Qt::AlignRight | Qt::AlignVCenter, m_entry.start);
    painter.setPen(Theme::muted());
    painter.drawText(f.end, Qt::AlignRight | Qt::AlignVCenter, m_entry.end);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withAlpha(Theme::secondary(), 0.7));
    painter.drawEllipse(f.dot);

    const QFont titleFont = Theme::font(11, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(Theme::text());
    painter.drawText(f.title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_entry.title, Qt::ElideRight, f.title.width()));
    painter.setFont(bodyFont());
    painter.setPen(Theme::secondary());
    const QStringList lines = bodyLines(m_entry.body, f.body.width());
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(f.body.left(), f.body.top() + i * lineStep(), f.body.width(), lineStep()),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    for (qsizetype i = 0; i < f.icons.size(); ++i) {
        const QPixmap icon = ApplicationIcons::iconOrFallback(m_entry.applications[i].first, QStringLiteral("macwindow"),
                                                              painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
        painter.drawPixmap(f.icons[i], icon, QRectF(icon.rect()));
    }
    painter.restore();
}

} // namespace zorvik
