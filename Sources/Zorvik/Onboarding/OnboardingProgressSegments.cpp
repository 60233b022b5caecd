#include "Onboarding/OnboardingProgressSegments.h"

#include "L10n.h"
#include "Theme.h"

#include <QPainter>

namespace zorvik {

OnboardingProgressSegments::OnboardingProgressSegments(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboarding-progress"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void OnboardingProgressSegments::setTotal(int total)
{
    m_total = total;
    updateGeometry();
    refresh();
}

void OnboardingProgressSegments::setIndex(int index)
{
    m_index = index;
    refresh();
}

QString OnboardingProgressSegments::accessibleValue() const
{
    if (m_total <= 0)
        return QString();
    return L10n::format("Step %d of %d", m_index + 1, m_total);
}

QSize OnboardingProgressSegments::sizeHint() const
{
    return QSize(m_total <= 0 ? 0 : (m_total - 1) * (dot + gap) + current, dot);
}

void OnboardingProgressSegments::refresh()
{
    setAccessibleName(accessibleValue());
    update();
}

void OnboardingProgressSegments::paintEvent(QPaintEvent*)
{
    if (m_total < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    qreal x = 0;
    for (int i = 0; i < m_total; ++i) {
        const int width = i == m_index ? current : dot;
        QColor colour = i == m_index ? Theme::amber()
                        : i < m_index ? Theme::withAlpha(Theme::amber(), 0.45)
                                      : Theme::withAlpha(Theme::muted(), 0.35);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(x, 0, width, dot), 3, 3);
        x += width + gap;
    }
}

} // namespace zorvik
