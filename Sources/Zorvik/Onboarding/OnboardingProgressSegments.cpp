#include "Onboarding/OnboardingProgressSegments.h"

#include "L10n.h"
#include "Theme.h"

#include <QAccessible>
#include <algorithm>
#include <QAccessibleWidget>
#include <QPainter>

namespace zorvik {

namespace {

/// The step dots as assistive technology sees them: a progress indicator
/// whose value is the step shown (1 … total), named "Step 3 of 7". Read-only.
class ProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressAccessible(OnboardingProgressSegments* segments)
        : QAccessibleWidget(segments, QAccessible::ProgressBar)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return segments()->accessibleValue();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return segments()->total() > 0 ? segments()->index() + 1 : 0; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return std::max(segments()->total(), 0); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    OnboardingProgressSegments* segments() const { return static_cast<OnboardingProgressSegments*>(widget()); }
};

QAccessibleInterface* progressAccessible(const QString&, QObject* object)
{
    if (auto* segments = qobject_cast<OnboardingProgressSegments*>(object))
        return new ProgressAccessible(segments);
    return nullptr;
}

} // namespace

OnboardingProgressSegments::OnboardingProgressSegments(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(progressAccessible);
        return true;
    }();
    Q_UNUSED(installed);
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
    QAccessibleValueChangeEvent changed(this, m_total > 0 ? m_index + 1 : 0);
    QAccessible::updateAccessibility(&changed);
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
