#include "TimelineCalendarViewController.h"

#include "TimelineCalendarMonth.h"

#include "ActionButton.h"
#include "ElidedLabel.h"
#include "SharedViews.h"
#include "Theme.h"

#include "L10n.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zorvik {

// MARK: - Day cell

CalendarDayButton::CalendarDayButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(28, 28);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QColor CalendarDayButton::textColor() const
{
    if (isChecked())
        return Theme::onAccent();
    if (isEnabled())
        return isInMonth ? Theme::text() : Theme::secondary();
    return Theme::withAlpha(Theme::muted(), isInMonth ? 0.5 : 0.28);
}

void CalendarDayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    if (isChecked()) {
        painter.setBrush(Theme::amber());
        painter.drawEllipse(circle);
    } else if (isEnabled() && (m_hovered || isDown())) {
        painter.setBrush(Theme::withAlpha(Theme::amber(), isDown() ? 0.18 : 0.1));
        painter.drawEllipse(circle);
    }
    if (hasFocus() && !isChecked()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::Border::keyboardFocus(), 1.5));
        painter.drawEllipse(circle);
    }
    const QColor color = textColor();
    QFont font = Theme::font(12, isChecked() ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, -1, width(), height()), Qt::AlignCenter, text());
    if (isToday) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? color : Theme::amber());
        painter.drawEllipse(QRectF(width() / 2.0 - 1.25, height() - 5.5, 2.5, 2.5));
    }
}

void CalendarDayButton::keyPressEvent(QKeyEvent* event)
{
    qint64 offset = 0;
    switch (event->key()) {
    case Qt::Key_Left: offset = -1; break;
    case Qt::Key_Right: offset = 1; break;
    case Qt::Key_Down: offset = 7; break;
    case Qt::Key_Up: offset = -7; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        click();
        return;
    default: QAbstractButton::keyPressEvent(event); return;
    }
    if (onMoveFocus)
        onMoveFocus(date, offset);
}

void CalendarDayButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CalendarDayButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CalendarDayButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void CalendarDayButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void CalendarDayButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setFocusPolicy(isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    QAbstractButton::changeEvent(event);
}

// MARK: - Calendar

TimelineCalendarViewController::TimelineCalendarViewController(Instant selectedDate, Instant now,
                                                               const DayCalendar& calendar, QWidget* parent)
    : QWidget(parent),
      m_calendar(calendar),
      m_firstWeekday(TimelineCalendarMonth::regionFirstWeekday()),
      m_today(calendar.startOfDay(now)),
      m_selectedDate(clampToToday(calendar.startOfDay(selectedDate))),
      m_focusedDate(m_selectedDate),
      m_displayedMonth(TimelineCalendarMonth::monthStart(m_focusedDate, calendar))
{
    setObjectName(QStringLiteral("timeline-calendar"));
    setAttribute(Qt::WA_StyledBackground, false);

    auto* container = new QVBoxLayout(this);
    container->setContentsMargins(10, 10, 10, 10);
    container->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(2);
    m_monthTitle = label(QString(), 12, QFont::DemiBold, Theme::text());
    titleRow->addWidget(m_monthTitle, 1);
    m_previous = new ActionButton(QStringLiteral("chevron.left"), L10n::tr("Previous month"), Theme::secondary(), false);
    m_previous->setObjectName(QStringLiteral("timeline-calendar-previous-month"));
    m_previous->actionHandler = [this] { showMonth(-1); };
    m_next = new ActionButton(QStringLiteral("chevron.right"), L10n::tr("Next month"), Theme::secondary(), false);
    m_next->setObjectName(QStringLiteral("timeline-calendar-next-month"));
    m_next->actionHandler = [this] { showMonth(1); };
    titleRow->addWidget(m_previous);
    titleRow->addWidget(m_next);
    container->addLayout(titleRow);

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("timeline-calendar-picker"));
    grid->setAccessibleName(L10n::tr("Timeline day"));
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    auto* weekdayRow = new QHBoxLayout;
    weekdayRow->setSpacing(2);
    for (int i = 0; i < 7; ++i) {
        auto* heading = new QLabel;
        heading->setFont(Theme::font(12, QFont::Medium));
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, Theme::muted());
        heading->setPalette(palette);
        heading->setAlignment(Qt::AlignCenter);
        heading->setFixedWidth(28);
        m_weekdayLabels.append(heading);
        weekdayRow->addWidget(heading);
    }
    gridLayout->addLayout(weekdayRow);
    gridLayout->addSpacing(2);
    for (int row = 0; row < 6; ++row) {
        auto* week = new QHBoxLayout;
        week->setSpacing(2);
        for (int column = 0; column < 7; ++column) {
            auto* cell = new CalendarDayButton;
            cell->setObjectName(QStringLiteral("timeline-calendar-day-%1").arg(row * 7 + column));
            // Any flip of a cell picks its day: a click, a key, or assistive
            // technology's toggle action, which flips it without a click.
            connect(cell, &QAbstractButton::toggled, this, [this, cell] { selectDate(cell); });
            cell->onMoveFocus = [this](Instant from, qint64 offset) { moveFocus(from, offset); };
            m_dayButtons.append(cell);
            week->addWidget(cell);
        }
        gridLayout->addLayout(week);
    }
    container->addWidget(grid);

    auto* separator = new QWidget;
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    QPalette separatorPalette = separator->palette();
    separatorPalette.setColor(QPalette::Window, Theme::border());
    separator->setPalette(separatorPalette);
    container->addWidget(separator);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(4);
    footer->addWidget(label(L10n::tr("Saved until you clear it"), 12, QFont::Normal, Theme::secondary()), 1);
    m_todayButton = new QPushButton(L10n::tr("Today"));
    m_todayButton->setObjectName(QStringLiteral("timeline-calendar-today"));
    m_todayButton->setFlat(true);
    m_todayButton->setFont(Theme::font(12, QFont::Medium));
    m_todayButton->setCursor(Qt::PointingHandCursor);
    m_todayButton->setStyleSheet(
        Theme::textStyle(QStringLiteral("QPushButton"), Theme::amber(), QStringLiteral("border: none; padding: 0 2px;")));
    connect(m_todayButton, &QPushButton::clicked, this, [this] { selectToday(); });
    footer->addWidget(m_todayButton);
    container->addLayout(footer);

    renderMonth();
    setFixedWidth(228);
    resize(sizeHint());
}

void TimelineCalendarViewController::setFirstWeekday(int weekday)
{
    m_firstWeekday = weekday;
    renderMonth();
}

void TimelineCalendarViewController::update(Instant selectedDate, Instant now)
{
    m_today = m_calendar.startOfDay(now);
    m_selectedDate = clampToToday(m_calendar.startOfDay(selectedDate));
    m_focusedDate = m_selectedDate;
    m_displayedMonth = TimelineCalendarMonth::monthStart(m_focusedDate, m_calendar);
    renderMonth();
    if (window() && window()->isVisible())
        focusCell();
}

void TimelineCalendarViewController::showMonth(int offset)
{
    const Instant month = TimelineCalendarMonth::monthStart(m_displayedMonth, m_calendar, offset);
    if (m_today < month)
        return;
    m_displayedMonth = m_focusedDate = month;
    renderMonth();
    focusCell();
}

void TimelineCalendarViewController::moveFocus(Instant from, qint64 offset)
{
    m_focusedDate = clampToToday(m_calendar.startOfDay(from, int(offset)));
    m_displayedMonth = TimelineCalendarMonth::monthStart(m_focusedDate, m_calendar);
    renderMonth();
    focusCell();
}

void TimelineCalendarViewController::selectToday()
{
    if (onSelectDay)
        onSelectDay(m_today);
}

CalendarDayButton* TimelineCalendarViewController::focusedCell() const
{
    for (CalendarDayButton* cell : m_dayButtons)
        if (m_calendar.isSameDay(cell->date, m_focusedDate))
            return cell;
    return nullptr;
}

void TimelineCalendarViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    focusCell();
}

void TimelineCalendarViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::border(), 1));
    painter.setBrush(Theme::Surface::card());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void TimelineCalendarViewController::renderMonth()
{
    const QString locale = L10n::locale();
    const TimelineCalendarMonth month(m_displayedMonth, m_calendar, m_firstWeekday, locale);
    m_monthTitle->setText(TimelineCalendarMonth::monthTitle(month.start, m_calendar, locale));
    m_previous->setEnabled(true);
    m_next->setEnabled(!TimelineCalendarMonth::isSameMonth(m_today, month.start, m_calendar));
    for (int i = 0; i < std::min(m_weekdayLabels.size(), month.weekdaySymbols.size()); ++i)
        m_weekdayLabels.at(i)->setText(month.weekdaySymbols.at(i));
    for (int i = 0; i < std::min(m_dayButtons.size(), month.dates.size()); ++i) {
        CalendarDayButton* cell = m_dayButtons.at(i);
        const Instant date = month.dates.at(i);
        cell->date = date;
        cell->setEnabled(!(m_today < date));
        cell->isInMonth = TimelineCalendarMonth::isSameMonth(date, month.start, m_calendar);
        cell->isToday = m_calendar.isSameDay(date, m_today);
        {
            const QSignalBlocker quiet(cell);
            cell->setChecked(m_calendar.isSameDay(date, m_selectedDate));
        }
        cell->setText(QString::number(m_calendar.components(date).day));
        const QString full = L10n::date(date, L10n::DateStyle::fullStyle, L10n::DateStyle::none,
                                        m_calendar.timeZoneID());
        cell->setToolTip(full);
        cell->setAccessibleName(cell->isToday ? full + QStringLiteral(" · ") + L10n::tr("Today") : full);
        cell->update();
    }
}

void TimelineCalendarViewController::selectDate(CalendarDayButton* cell)
{
    // The flip is undone; rendering owns the checked state.
    {
        const QSignalBlocker quiet(cell);
        cell->setChecked(m_calendar.isSameDay(cell->date, m_selectedDate));
    }
    if (!cell->isEnabled() || m_today < cell->date)
        return;
    if (onSelectDay)
        onSelectDay(cell->date);
}

void TimelineCalendarViewController::focusCell()
{
    if (!window() || !window()->isVisible())
        return;
    if (CalendarDayButton* cell = focusedCell())
        cell->setFocus(Qt::OtherFocusReason);
}

} // namespace zorvik
