#include "TimelineSkeletonView.h"

#include "ContentActionButton.h"
#include "L10n.h"
#include "Motion.h"
#include "ElidedLabel.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"
#include "TimelineCellStyle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace zorvik {

namespace {

/// One placeholder row, 66 px: the time, title and body bars and, unless it
/// is the last row, the rail joining it to the next.
class SkeletonRow : public QWidget {
public:
    SkeletonRow(bool showsRail, QWidget* parent) : QWidget(parent), m_showsRail(showsRail)
    {
        setFixedHeight(66);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    qreal alpha = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(alpha);
        const QColor fill = Theme::Surface::skeleton();
        auto bar = [&](const QRectF& rect, qreal radius, qreal opacity = 1) {
            QPainterPath path;
            path.addRoundedRect(rect, radius, radius);
            painter.save();
            painter.setOpacity(alpha * opacity);
            painter.fillPath(path, fill);
            painter.restore();
        };
        const qreal w = width();
        bar(QRectF(41, 18, 28, 9), 3);
        const qreal titleWidth = std::min(0.52 * w, w - 12 - 80);
        bar(QRectF(80, 12, std::max<qreal>(titleWidth, 0), 10), 3);
        bar(QRectF(80, 31, std::max<qreal>(w - 18 - 80, 0), 9), 3);
        if (m_showsRail)
            bar(QRectF(60, 10, 2, height() - 10), 1, 0.5);
    }

private:
    bool m_showsRail;
};

} // namespace

TimelineSkeletonView::TimelineSkeletonView(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 6, 4, 0);
    outer->setSpacing(0);
    m_stack = new QVBoxLayout;
    m_stack->setSpacing(0);
    outer->addLayout(m_stack);
    outer->addStretch(1);

    m_progressContainer = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(m_progressContainer);
    progressLayout->setContentsMargins(41, 0, 12, 0);
    m_progress = label(QString(), 12, QFont::Medium, Theme::muted());
    m_progress->setObjectName(QStringLiteral("timeline-summary-progress"));
    progressLayout->addWidget(m_progress, 1);
    m_stack->addWidget(m_progressContainer);
    m_stack->addSpacing(10);

    m_failureRow = new QWidget(this);
    auto* failureLayout = new QHBoxLayout(m_failureRow);
    failureLayout->setContentsMargins(10, 6, 10, 8);
    failureLayout->setSpacing(8);
    m_failureIcon = new SymbolView(QStringLiteral("exclamationmark.circle"), 11, Theme::amber(), m_failureRow);
    failureLayout->addWidget(m_failureIcon, 0, Qt::AlignVCenter);
    m_failureLabel = TimelineCellStyle::wrappingLabel(Theme::amber(), false);
    failureLayout->addWidget(m_failureLabel, 1, Qt::AlignVCenter);
    auto* retryButton = new ContentActionButton(L10n::tr("Retry"), [this] { retry(); }, m_failureRow);
    retryButton->setObjectName(QStringLiteral("timeline-summary-retry"));
    retryButton->setTint(Theme::amber());
    m_retry = retryButton;
    failureLayout->addWidget(m_retry, 0, Qt::AlignVCenter);
    m_failureRow->hide();
    m_stack->addWidget(m_failureRow);

    setRowCount(4);
}

TimelineSkeletonView::~TimelineSkeletonView() = default;

QWidget* TimelineSkeletonView::retryButton() const
{
    return m_retry;
}

bool TimelineSkeletonView::isFailed() const
{
    return !m_failureRow->isHidden();
}

void TimelineSkeletonView::setRowCount(qint64 count)
{
    const qint64 n = std::clamp<qint64>(count, 1, 8);
    if (n == m_rowCount)
        return;
    m_rowCount = n;
    qDeleteAll(m_rows);
    m_rows.clear();
    for (qint64 i = 0; i < n; ++i) {
        auto* row = new SkeletonRow(i < n - 1, this);
        row->alpha = m_rowAlpha;
        m_stack->addWidget(row);
        m_rows.append(row);
    }
}

void TimelineSkeletonView::setProgress(qint64 finished, qint64 total)
{
    if (total < 1) {
        m_progress->setText(QString());
        m_progress->hide();
        return;
    }
    const QString text = L10n::format("Generating period %d of %d…",
                                      std::min(finished + 1, total), total);
    m_progress->setText(text);
    m_progress->setAccessibleName(text);
    m_progress->show();
}

void TimelineSkeletonView::setRowAlpha(qreal alpha)
{
    m_rowAlpha = alpha;
    for (QWidget* row : m_rows) {
        static_cast<SkeletonRow*>(row)->alpha = alpha;
        row->update();
    }
}

void TimelineSkeletonView::showLoading(std::function<void()> onRetry)
{
    m_onRetry = std::move(onRetry);
    m_failureRow->hide();
    m_retry->hide();
    m_failureLabel->clear();
    static_cast<ContentActionButton*>(m_retry)->setText(L10n::tr("Retry"));
    m_retry->setAccessibleName(L10n::tr("Retry"));
    setRowAlpha(1);
    if (isVisible())
        startAnimating();
}

void TimelineSkeletonView::showFailure(const QString& message, std::function<void()> onRetry)
{
    m_onRetry = std::move(onRetry);
    m_failureRow->show();
    m_retry->show();
    m_failureLabel->setText(message);
    static_cast<ContentActionButton*>(m_retry)->setText(L10n::tr("Retry"));
    m_retry->setAccessibleName(L10n::tr("Retry"));
    setRowAlpha(0.45);
    stopAnimating();
}

void TimelineSkeletonView::retry()
{
    if (m_onRetry) {
        auto action = m_onRetry; // the action may replace itself
        action();
    }
}

void TimelineSkeletonView::startAnimating()
{
    if (!Motion::allowsMotion() || m_pulse)
        return;
    m_pulseEffect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_pulseEffect);
    m_pulse = new QVariantAnimation(this);
    m_pulse->setDuration(2200);
    m_pulse->setStartValue(1.0);
    m_pulse->setKeyValueAt(0.5, 0.45);
    m_pulse->setEndValue(1.0);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    m_pulse->setLoopCount(-1);
    QGraphicsOpacityEffect* effect = m_pulseEffect;
    connect(m_pulse, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(value.toReal()); });
    m_pulse->start();
}

void TimelineSkeletonView::stopAnimating()
{
    if (!m_pulse)
        return;
    m_pulse->stop();
    delete m_pulse;
    m_pulse = nullptr;
    setGraphicsEffect(nullptr); // deletes the effect
    m_pulseEffect = nullptr;
}

void TimelineSkeletonView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startAnimating();
}

void TimelineSkeletonView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopAnimating();
}

} // namespace zorvik
