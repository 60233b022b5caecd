#include "TimelineHeaderView.h"

#include "Platform/DesktopCompositing.h"
#include "WindowEdge.h"

#include "HourlyActivityView.h"
#include "HourlyCaptureGap.h"
#include "TimelineCalendarMonth.h"
#include "TimelineCalendarViewController.h"

#include "ActionButton.h"
#include "ElidedLabel.h"
#include "FeaturedCardBackgroundView.h"
#include "Motion.h"
#include "PaperSpiritView.h"
#include "SharedViews.h"
#include "Theme.h"

#include "L10n.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace zorvik {

namespace {

constexpr int kMascotOverhang = 16;
constexpr int kCardTop = 18 + kMascotOverhang;

QColor blend(const QColor& from, const QColor& to, qreal fraction)
{
    const qreal f = std::clamp(fraction, 0.0, 1.0);
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * f,
                            from.greenF() + (to.greenF() - from.greenF()) * f,
                            from.blueF() + (to.blueF() - from.blueF()) * f,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * f);
}

bool ancestorsVisible(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

} // namespace

// MARK: - Week-strip button

TimelineDayButton::TimelineDayButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedHeight(36);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TimelineDayButton::setSelectionMix(qreal mix)
{
    m_selectionMix = mix;
    update();
    updateBreathe();
}

void TimelineDayButton::setSelected(bool selected, bool animated)
{
    const qreal target = selected ? 1 : 0;
    if (m_selectionAnimation) {
        m_selectionAnimation->stop();
        m_selectionAnimation->deleteLater();
    }
    if (m_selectionMix == target)
        return;
    if (animated && Motion::shouldAnimate(this)) {
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(m_selectionMix);
        animation->setEndValue(target);
        animation->setDuration(280);
        animation->setEasingCurve(Motion::settle());
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setSelectionMix(value.toReal()); });
        m_selectionAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    setSelectionMix(target);
}

QColor TimelineDayButton::todayDotColor() const
{
    const qreal mix = std::clamp(m_selectionMix, 0.0, 1.0);
    return mix == 0 ? Theme::amber() : blend(Theme::amber(), Theme::onAccent(), mix);
}

bool TimelineDayButton::isBreathing() const
{
    return m_breathe && m_breathe->state() == QAbstractAnimation::Running;
}

void TimelineDayButton::updateBreathe()
{
    const bool wanted = isToday && m_selectionMix < 0.5 && Motion::shouldAnimate(this) && ancestorsVisible(this);
    if (wanted && !m_breathe) {
        auto* breathe = new QVariantAnimation(this);
        breathe->setKeyValueAt(0, 0.55);
        breathe->setKeyValueAt(0.5, 1.0);
        breathe->setKeyValueAt(1, 0.55);
        breathe->setDuration(2400);
        breathe->setEasingCurve(QEasingCurve::InOutSine);
        breathe->setLoopCount(-1);
        connect(breathe, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_dotOpacity = value.toReal();
            update();
        });
        m_breathe = breathe;
        breathe->start();
    } else if (!wanted && m_breathe) {
        m_breathe->stop();
        m_breathe->deleteLater();
        m_breathe = nullptr;
        m_dotOpacity = 1;
        update();
    }
}

void TimelineDayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const qreal mix = std::clamp(m_selectionMix, 0.0, 1.0);
    const QRectF circle((width() - 30) / 2.0, 0, 30, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withAlpha(Theme::amber(), mix));
    painter.drawEllipse(circle);
    if (m_hovered || isDown()) {
        painter.setBrush(isDown() ? Theme::Surface::pressed() : Theme::Surface::hover());
        painter.drawEllipse(circle);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::Border::keyboardFocus(), 1.5));
        painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        painter.setPen(Qt::NoPen);
    }
    const QColor textColor = mix == 0 ? Theme::text() : blend(Theme::text(), Theme::onAccent(), mix);
    QFont font = Theme::font(12, QFont::Normal);
    font.setWeight(QFont::Weight(int(int(QFont::Normal) + mix * (int(QFont::DemiBold) - int(QFont::Normal)))));
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(QRectF(0, 5, width(), 20), Qt::AlignCenter, text());
    if (isToday) {
        painter.setPen(Qt::NoPen);
        QColor dot = todayDotColor();
        dot.setAlphaF(dot.alphaF() * m_dotOpacity);
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(width() / 2.0 - 1.5, 25, 3, 3));
    }
}

void TimelineDayButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TimelineDayButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TimelineDayButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    updateBreathe();
}

void TimelineDayButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    updateBreathe();
}

// MARK: - Header

TimelineHeaderView::TimelineHeaderView(QWidget* parent, DayCalendar calendar, std::shared_ptr<Clock> clock)
    : QWidget(parent), m_calendar(std::move(calendar)), m_clock(std::move(clock)), m_today(m_clock->now())
{
    setObjectName(QStringLiteral("timeline-header"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_background = new FeaturedCardBackgroundView(this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, kCardTop + 12, 12, 12);
    stack->setSpacing(0);

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(8);
    topRow->addStretch(1);
    m_dayNumber = label(QString(), 40, QFont::Normal, Theme::text());
    QFont serif = Theme::font(40, QFont::Normal);
    serif.setFamilies({ QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif") });
    serif.setStyleHint(QFont::Serif);
    m_dayNumber->setFont(serif);
    m_dayNumber->setObjectName(QStringLiteral("timeline-day-number"));
    m_dayNumber->setMinimumWidth(52);
    m_dayNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topRow->addWidget(m_dayNumber);
    auto* dateColumn = new QVBoxLayout;
    dateColumn->setSpacing(4);
    m_weekday = label(QString(), 14, QFont::Medium, Theme::text());
    m_weekday->setObjectName(QStringLiteral("timeline-weekday"));
    m_month = label(QString(), 12, QFont::Normal, Theme::secondary());
    m_month->setObjectName(QStringLiteral("timeline-month"));
    dateColumn->addStretch(1);
    dateColumn->addWidget(m_weekday);
    dateColumn->addWidget(m_month);
    dateColumn->addStretch(1);
    topRow->addLayout(dateColumn);
    m_calendarButton = new ActionButton(QStringLiteral("calendar"), L10n::tr("Timeline day"), Theme::secondary(), false);
    m_calendarButton->setObjectName(QStringLiteral("timeline-day-menu"));
    m_calendarButton->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(Theme::card().name(QColor::HexArgb)));
    m_calendarButton->setAttribute(Qt::WA_StyledBackground, true);
    QPointer<TimelineHeaderView> self(this);
    m_calendarButton->actionHandler = [self] {
        if (self)
            self->toggleCalendar();
    };
    topRow->addWidget(m_calendarButton);
    auto* topRowHost = new QWidget;
    topRowHost->setFixedHeight(50);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRowHost->setLayout(topRow);
    stack->addWidget(topRowHost);
    stack->addSpacing(10);

    auto* week = new QWidget;
    week->setFixedHeight(36);
    auto* weekLayout = new QHBoxLayout(week);
    weekLayout->setContentsMargins(0, 0, 0, 0);
    weekLayout->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto* button = new TimelineDayButton;
        button->setObjectName(QStringLiteral("timeline-day-%1").arg(i));
        // Any flip of a day picks it: a click, a key, or assistive
        // technology's toggle action, which flips it without a click.
        connect(button, &QAbstractButton::toggled, this, [this, button] { selectDay(button); });
        m_dayButtons.append(button);
        weekLayout->addWidget(button, 1);
    }
    stack->addWidget(week);
    stack->addSpacing(8);

    m_activityAxis = new HourlyActivityView;
    m_activityAxis->onSelectHour = [self](int hour) {
        return self && self->onSelectHour ? self->onSelectHour(hour) : false;
    };
    stack->addWidget(m_activityAxis);

    m_mascot = new PaperSpiritView(true, this);
    m_mascot->setFixedSize(104, 104);
    auto* shadow = new QGraphicsDropShadowEffect(m_mascot);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.22));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 3);
    m_mascot->setGraphicsEffect(shadow);
    m_mascot->raise();

    m_popover = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_popover->setObjectName(QStringLiteral("timeline-calendar-popover"));
    WindowEdge::install(*m_popover, 12, DesktopCompositing::isActive(), Theme::Surface::background());
    auto* popoverLayout = new QVBoxLayout(m_popover);
    popoverLayout->setContentsMargins(0, 0, 0, 0);
    Theme::applyDarkAppearance(*m_popover);
    placeDecorations();
}

TimelineHeaderView::~TimelineHeaderView() = default;

void TimelineHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDecorations();
}

void TimelineHeaderView::placeDecorations()
{
    m_background->setGeometry(0, kCardTop, width(), std::max(0, height() - kCardTop));
    m_background->lower();
    m_mascot->move(16, 0);
    m_mascot->raise();
}

void TimelineHeaderView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    closeCalendar();
}

void TimelineHeaderView::update(Instant selectedDate, Instant now)
{
    const Instant todayStart = m_calendar.startOfDay(now);
    for (TimelineDayButton* button : m_dayButtons) {
        const QSignalBlocker quiet(button);
        button->setChecked(m_calendar.isSameDay(button->date, selectedDate));
    }
    if (m_selectedDate && *m_selectedDate == selectedDate && m_today == todayStart)
        return;
    if (!m_selectedDate || *m_selectedDate != selectedDate) {
        QList<QList<HourlyCaptureGap>> empty(24);
        m_activityAxis->update({}, empty, m_calendar);
    }
    const bool animated = m_selectedDate && *m_selectedDate != selectedDate;
    m_selectedDate = selectedDate;
    m_today = todayStart;
    if (m_calendarController)
        m_calendarController->update(selectedDate, now);

    const QString locale = L10n::locale();
    const QLocale qtLocale(locale);
    const auto parts = m_calendar.components(selectedDate);
    const int qtWeekday = parts.weekday == 1 ? 7 : parts.weekday - 1;
    setDateText(m_dayNumber, QString::number(parts.day), animated);
    setDateText(m_weekday, qtLocale.standaloneDayName(qtWeekday, QLocale::LongFormat), animated);
    setDateText(m_month, TimelineCalendarMonth::monthTitle(selectedDate, m_calendar, locale), animated);

    for (int i = 0; i < m_dayButtons.size(); ++i) {
        TimelineDayButton* button = m_dayButtons.at(i);
        const Instant day = m_calendar.startOfDay(todayStart, i - 6);
        button->date = day;
        button->isToday = m_calendar.isSameDay(day, todayStart);
        button->setText(QString::number(m_calendar.components(day).day));
        const bool selected = m_calendar.isSameDay(day, selectedDate);
        {
            const QSignalBlocker quiet(button);
            button->setChecked(selected);
        }
        button->setSelected(selected, animated);
        button->setSelectionMix(button->selectionMix()); // recolours and (re)starts today's dot
        const QString full = L10n::date(day, L10n::DateStyle::fullStyle, L10n::DateStyle::none, m_calendar.timeZoneID());
        button->setToolTip(full);
        button->setAccessibleName(button->isToday ? full + QStringLiteral(" · ") + L10n::tr("Today") : full);
    }
}

void TimelineHeaderView::setDateText(ElidedLabel* label, const QString& text, bool animated)
{
    if (label->text() == text)
        return;
    label->setText(text);
    ++m_textChanges;
    if (!animated || !Motion::shouldAnimate(this)) {
        Motion::setAlpha(label, 1);
        return;
    }
    ++m_animatedTextChanges;
    Motion::setAlpha(label, 0.65);
    auto* fade = new QVariantAnimation(label);
    fade->setStartValue(0.65);
    fade->setEndValue(1.0);
    fade->setDuration(140);
    fade->setEasingCurve(Motion::settle());
    QPointer<ElidedLabel> target(label);
    connect(fade, &QVariantAnimation::valueChanged, label, [target](const QVariant& value) {
        if (target)
            Motion::setAlpha(target, value.toReal());
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TimelineHeaderView::updateActivity(const QList<int>& hourlyEventCounts,
                                        const std::optional<CaptureCoverage>& coverage, std::optional<Instant> day)
{
    const Instant shownDay = day ? *day : m_selectedDate ? *m_selectedDate : m_clock->now();
    const QList<QList<HourlyCaptureGap>> buckets = coverage
        ? HourlyCaptureGap::buckets(coverage->gaps, shownDay, m_calendar)
        : QList<QList<HourlyCaptureGap>>(24);
    m_activityAxis->update(hourlyEventCounts, buckets, m_calendar);
    if (!coverage)
        m_activityAxis->setToolTip(L10n::tr("Recording coverage is unavailable for this day"));
    else if (coverage->untrackedBefore)
        m_activityAxis->setToolTip(L10n::format(
            "Recording was not tracked before %@",
            L10n::date(*coverage->untrackedBefore, L10n::DateStyle::shortStyle, L10n::DateStyle::shortStyle,
                       m_calendar.timeZoneID())));
    else
        m_activityAxis->setToolTip(QString());
}

void TimelineHeaderView::highlight(std::optional<int> hour)
{
    m_activityAxis->highlight(hour && *hour >= 0 && *hour <= 23 ? hour : std::nullopt);
}

void TimelineHeaderView::selectDay(TimelineDayButton* button)
{
    // The owner answers with update(); until then the flip is undone.
    {
        const QSignalBlocker quiet(button);
        button->setChecked(m_selectedDate && m_calendar.isSameDay(button->date, *m_selectedDate));
    }
    if (onSelectDay)
        onSelectDay(button->date);
}

bool TimelineHeaderView::isCalendarShown() const
{
    return m_popover && m_popover->isVisible();
}

void TimelineHeaderView::closeCalendar()
{
    if (m_popover && m_popover->isVisible())
        m_popover->hide();
}

void TimelineHeaderView::toggleCalendar()
{
    if (isCalendarShown()) {
        closeCalendar();
        return;
    }
    if (!window() || !window()->isVisible())
        return;
    auto* controller = new TimelineCalendarViewController(m_selectedDate.value_or(m_today), m_clock->now(), m_calendar);
    QPointer<TimelineHeaderView> self(this);
    controller->onSelectDay = [self](Instant day) {
        if (!self)
            return;
        self->closeCalendar();
        if (self->onSelectDay)
            self->onSelectDay(day);
    };
    // The last opening's month leaves the pop-up's layout now, not only when
    // its deferred deletion runs: the two would share the pop-up's height.
    if (m_calendarController) {
        m_popover->layout()->removeWidget(m_calendarController);
        m_calendarController->hide();
        m_calendarController->deleteLater();
    }
    m_calendarController = controller;
    m_popover->layout()->addWidget(controller);
    m_popover->adjustSize();
    const QPoint below = m_calendarButton->mapToGlobal(QPoint(m_calendarButton->width(), m_calendarButton->height() + 4));
    m_popover->move(below.x() - m_popover->width(), below.y());
    m_popover->show();
}

} // namespace zorvik
