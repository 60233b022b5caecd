#pragma once

#include "Clock.h"
#include "DayCalendar.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace zorvik {

class ActionButton;
class ElidedLabel;

/// One day cell of the month calendar: a 28 × 28 circle with the day number;
/// arrow keys ask the calendar to move the focus, Return, Space and Enter pick.
/// Only the calendar sets its checked state; any other change of it (a click, a
/// key, assistive technology's toggle) picks the cell's day.
class CalendarDayButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CalendarDayButton(QWidget* parent = nullptr);

    Instant date = 0;
    bool isToday = false;
    bool isInMonth = true;
    std::function<void(Instant date, qint64 offset)> onMoveFocus;

    /// The day-number colour for the current state.
    QColor textColor() const;
    QSize sizeHint() const override { return { 28, 28 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

/// The month calendar shown from the day header: six weeks of one month,
/// month buttons, "Today" and a note. Days after today can be neither picked
/// nor focused, and no month after the current one is shown. Main thread only.
class TimelineCalendarViewController : public QWidget {
    Q_OBJECT
public:
    TimelineCalendarViewController(Instant selectedDate, Instant now, const DayCalendar& calendar,
                                   QWidget* parent = nullptr);

    std::function<void(Instant)> onSelectDay;

    /// A new selection (clamped to today); re-renders and, while shown, moves the focus to it.
    void update(Instant selectedDate, Instant now);
    /// Shows the month `offset` months away (never after the current one) and focuses its 1st.
    void showMonth(int offset);
    /// Moves the focus `offset` days from `from`, never past today.
    void moveFocus(Instant from, qint64 offset);
    void selectToday();

    Instant today() const { return m_today; }
    Instant selectedDate() const { return m_selectedDate; }
    Instant focusedDate() const { return m_focusedDate; }
    Instant displayedMonth() const { return m_displayedMonth; }
    const QList<CalendarDayButton*>& dayButtons() const { return m_dayButtons; }
    const QList<QLabel*>& weekdayLabels() const { return m_weekdayLabels; }
    ElidedLabel* monthTitle() const { return m_monthTitle; }
    ActionButton* previousButton() const { return m_previous; }
    ActionButton* nextButton() const { return m_next; }
    QPushButton* todayButton() const { return m_todayButton; }
    /// The cell of `focusedDate`, if it is in the grid.
    CalendarDayButton* focusedCell() const;
    /// The first weekday the grid starts with (1 = Sunday); the locale's by default.
    void setFirstWeekday(int weekday);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void renderMonth();
    void selectDate(CalendarDayButton* cell);
    void focusCell();
    Instant clampToToday(Instant day) const { return day > m_today ? m_today : day; }

    DayCalendar m_calendar;
    int m_firstWeekday;
    ElidedLabel* m_monthTitle = nullptr;
    ActionButton* m_previous = nullptr;
    ActionButton* m_next = nullptr;
    QPushButton* m_todayButton = nullptr;
    QList<QLabel*> m_weekdayLabels;
    QList<CalendarDayButton*> m_dayButtons;
    Instant m_today;
    Instant m_selectedDate;
    Instant m_focusedDate;
    Instant m_displayedMonth;
};

} // namespace zorvik
