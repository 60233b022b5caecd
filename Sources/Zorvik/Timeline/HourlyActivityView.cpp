#include "HourlyActivityView.h"

#include "CaptureGapLabel.h"

#include "KitAccessibility.h"
#include "Motion.h"
#include "Theme.h"

#include "L10n.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

constexpr int barHeight = 24;
constexpr int barSpacing = 3;
constexpr int tickTop = 29;
constexpr double staggerPerHour = 0.008;
constexpr double resizeDuration = 0.28;
constexpr double colorDuration = 0.14;

QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

QRectF mix(const QRectF& a, const QRectF& b, double t)
{
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return { lerp(a.x(), b.x()), lerp(a.y(), b.y()), lerp(a.width(), b.width()), lerp(a.height(), b.height()) };
}

/// One animation of `duration` seconds that begins `delay` seconds from now,
/// holding its start until then; `step` gets the eased progress 0…1.
QVariantAnimation* delayedAnimation(QObject* owner, double delay, double duration, std::function<void(double)> step)
{
    auto* animation = new QVariantAnimation(owner);
    const double total = std::max(0.0, delay) + duration;
    animation->setDuration(int(std::lround(total * 1000)));
    animation->setStartValue(0.0);
    animation->setEndValue(total);
    const QEasingCurve settle = Motion::settle();
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step, delay, duration, settle](const QVariant& value) {
                         const double local = std::clamp((value.toDouble() - std::max(0.0, delay)) / duration, 0.0, 1.0);
                         step(settle.valueForProgress(local));
                     });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace

HourlyActivityView::HourlyActivityView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timeline-hourly-activity"));
    setAccessibleName(L10n::tr("Activity by hour"));
    for (int hour = 0; hour < 24; ++hour)
        m_bars[hour] = new HourlyActivityBar(hour, this);
    int tallest = 0;
    for (int i = 0; i < 5; ++i) {
        // Hidden from assistive technology before it has a text or a parent: with
        // the accessibility bridge running, either already makes its interface.
        auto* tick = new QLabel;
        KitAccessibility::hide(*tick);
        tick->setText(QString::asprintf("%02d", i * 6));
        tick->setParent(this);
        // The system font's digits are of one width, so the ticks line up.
        const QFont font = Theme::font(12);
        tick->setFont(font);
        QPalette palette = tick->palette();
        palette.setColor(QPalette::WindowText, Theme::muted());
        tick->setPalette(palette);
        tick->setAlignment(i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter);
        tallest = std::max(tallest, tick->sizeHint().height());
        m_ticks[i] = tick;
    }
    setFixedHeight(tallest + tickTop);
    setMinimumWidth(69 + 24);
    update({}, {}, DayCalendar::system());
}

void HourlyActivityView::update(const QList<int>& hourlyEventCounts, const QList<QList<HourlyCaptureGap>>& gapBuckets,
                                const DayCalendar& calendar)
{
    for (int hour = 0; hour < 24; ++hour) {
        m_counts[hour] = hour < hourlyEventCounts.size() ? std::max(0, hourlyEventCounts.at(hour)) : 0;
        m_gapBuckets[hour] = hour < gapBuckets.size() ? gapBuckets.at(hour) : QList<HourlyCaptureGap>();
    }
    const int peak = std::max(1, *std::max_element(m_counts.cbegin(), m_counts.cend()));
    for (int hour = 0; hour < 24; ++hour)
        m_bars[hour]->update(m_counts[hour], m_gapBuckets[hour], peak, hour * staggerPerHour, calendar);
    if (m_selectedHour && m_counts[*m_selectedHour] == 0 && m_gapBuckets[*m_selectedHour].isEmpty())
        m_selectedHour.reset();
    syncBars(false);
}

void HourlyActivityView::highlight(std::optional<int> hour)
{
    const std::optional<int> wanted = hour && *hour >= 0 && *hour < 24 ? hour : std::nullopt;
    if (wanted == m_selectedHour)
        return;
    m_selectedHour = wanted;
    syncBars(true);
}

void HourlyActivityView::selectHour(HourlyActivityBar* bar)
{
    if (bar->isEnabled() && onSelectHour && onSelectHour(bar->hour()))
        m_selectedHour = bar->hour();
    syncBars(true);
}

void HourlyActivityView::syncBars(bool animated)
{
    for (HourlyActivityBar* bar : m_bars) {
        const bool on = m_selectedHour == bar->hour();
        if (on == bar->isChecked())
            continue;
        {
            // The view's own answer, not a request to select.
            const QSignalBlocker quiet(bar);
            bar->setChecked(on);
        }
        bar->applyFillColor(animated);
    }
}

void HourlyActivityView::resizeEvent(QResizeEvent*)
{
    layoutBars();
}

void HourlyActivityView::layoutBars()
{
    const double w = width();
    const double slot = std::max((w - 69) / 24, 1.0);
    for (int i = 0; i < 24; ++i) {
        // Whole pixels: the edges of bar i at i × (slot + 3) and that plus slot, rounded.
        const int left = int(std::lround(i * (slot + barSpacing)));
        const int right = int(std::lround(i * (slot + barSpacing) + slot));
        m_bars[i]->setGeometry(left, 0, std::max(1, right - left), barHeight);
    }
    for (int i = 0; i < 5; ++i) {
        const double x = std::clamp(w * i * 0.25 - 14, 0.0, std::max(0.0, w - 28));
        QLabel* tick = m_ticks[i];
        tick->setGeometry(int(std::lround(x)), tickTop, 28, tick->sizeHint().height());
    }
}

HourlyActivityBar::HourlyActivityBar(int hour, HourlyActivityView* view)
    : QAbstractButton(view), m_hour(hour), m_view(view), m_color(Theme::Surface::inactiveActivity())
{
    setCheckable(true);
    setObjectName(QStringLiteral("timeline-hour-%1").arg(hour));
    setFocusPolicy(Qt::TabFocus);
    // Every flip of the state asks the view, whatever made it: a click, a key,
    // or assistive technology's toggle action, which flips it without a click.
    // The view answers by setting the state of every bar again.
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (m_view)
            m_view->selectHour(this);
    });
    connect(this, &QAbstractButton::pressed, this, [this] { QWidget::update(); });
    connect(this, &QAbstractButton::released, this, [this] { QWidget::update(); });
}

void HourlyActivityBar::update(int count, const QList<HourlyCaptureGap>& gaps, int peak, double delay,
                               const DayCalendar& calendar)
{
    m_count = count;
    m_gaps = gaps;
    m_intensity = std::sqrt(double(count) / double(std::max(1, peak)));
    const bool enabled = count >= 1 || !gaps.isEmpty();
    setEnabled(enabled);
    QString text
        = QString::asprintf("%02d:00–%02d:00 · ", m_hour, m_hour + 1) + L10n::plural("%d events", nullptr, count);
    if (!gaps.isEmpty()) {
        // Each piece lists its whole gap, so a gap over several hours shows in each of them.
        text += QLatin1Char('\n') + L10n::tr("Recording gaps");
        for (const HourlyCaptureGap& piece : gaps)
            text += QLatin1Char('\n') + CaptureGapLabel::label(piece.gap, calendar);
    }
    setToolTip(text);
    setAccessibleName(text);
    setAccessibleDescription(enabled ? L10n::tr("Jump to timeline") : QString());
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    apply(true, delay);
    QWidget::update();
}

QColor HourlyActivityBar::fillColor() const
{
    if (isChecked() || isDown())
        return Theme::amber();
    if (m_count > 0)
        return Theme::withAlpha(Theme::text(), 0.35 + 0.5 * m_intensity);
    return Theme::Surface::inactiveActivity();
}

QRectF HourlyActivityBar::targetFill() const
{
    const double h = m_count > 0 ? 5 + 15 * m_intensity : 4;
    return { 0, height() - h, double(width()), h };
}

void HourlyActivityBar::apply(bool animated, double delay)
{
    if (width() <= 0 || height() <= 0)
        return;
    const QRectF target = targetFill();
    const QColor color = fillColor();
    const QRectF previousFill = m_fill;
    const QColor previousColor = m_color;
    const bool animate = animated && m_placed && Motion::shouldAnimate(this);
    if (m_geometryAnimation)
        m_geometryAnimation->stop();
    m_fill = target;
    m_placed = true;
    if (!animate) {
        if (m_colorAnimation)
            m_colorAnimation->stop();
        m_color = color;
        QWidget::update();
        return;
    }
    if (previousFill != target) {
        m_fill = previousFill;
        m_geometryAnimation = delayedAnimation(this, delay, resizeDuration, [this, previousFill, target](double t) {
            m_fill = mix(previousFill, target, t);
            QWidget::update();
        });
    }
    if (previousColor != color)
        animateColor(previousColor, delay);
    else
        m_color = color;
    QWidget::update();
}

void HourlyActivityBar::animateColor(const QColor& from, double delay)
{
    if (m_colorAnimation)
        m_colorAnimation->stop();
    m_colorAnimation = delayedAnimation(this, delay, colorDuration, [this, from](double t) {
        m_color = mix(from, fillColor(), t);
        QWidget::update();
    });
}

void HourlyActivityBar::applyFillColor(bool animated)
{
    if (width() <= 0)
        return;
    const QColor previous = m_color;
    const QColor target = fillColor();
    if (m_colorAnimation)
        m_colorAnimation->stop();
    m_color = target;
    if (animated && Motion::shouldAnimate(this) && previous != target) {
        m_color = previous;
        animateColor(previous, 0);
    }
    QWidget::update();
}

QList<QRectF> HourlyActivityBar::gapRectangles() const
{
    QList<QRectF> result;
    const double w = width();
    const double g = height() - 4;
    for (const HourlyCaptureGap& piece : m_gaps)
        result.append(QRectF(w * piece.lower, 4, w * (piece.upper - piece.lower), g));
    return result;
}

QList<QLineF> HourlyActivityBar::hatchLines() const
{
    QList<QLineF> result;
    const double w = width();
    const double h = height();
    const double g = h - 4;
    for (const HourlyCaptureGap& piece : m_gaps) {
        const double x0 = w * piece.lower;
        const double x1 = w * piece.upper;
        for (double f = x0 - g; f < x1; f += 5) {
            const double a = std::max(x0, f);
            const double b = std::min(f + g, x1);
            if (a < b)
                result.append(QLineF(a, h - (a - f), b, h - (b - f)));
        }
    }
    return result;
}

void HourlyActivityBar::resizeEvent(QResizeEvent*)
{
    // A layout pass places the fill at once and cuts a running animation short.
    apply(false, 0);
}

void HourlyActivityBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? Theme::amber() : m_color);
    painter.drawRoundedRect(m_fill, 2, 2);
    if (!m_gaps.isEmpty()) {
        painter.setBrush(Theme::withAlpha(Theme::amber(), 0.12));
        for (const QRectF& rect : gapRectangles())
            painter.drawRect(rect);
        painter.setPen(QPen(Theme::withAlpha(Theme::amber(), 0.7), 1));
        painter.drawLines(hatchLines());
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::Border::keyboardFocus(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 2, 2);
    }
}

} // namespace zorvik
