#pragma once

#include "Clock.h"
#include "DayCalendar.h"

#include <QList>
#include <QString>

namespace zorvik {

/// One month as a grid of six weeks: the 42 day starts, row after row, the
/// first being the first weekday on or before the 1st, and the seven column
/// headings. Weekdays are numbered 1 = Sunday … 7 = Saturday.
struct TimelineCalendarMonth {
    /// The start of the month's first day.
    Instant start = 0;
    QList<Instant> dates;
    QStringList weekdaySymbols;

    TimelineCalendarMonth(Instant containing, const DayCalendar& calendar, int firstWeekday, const QString& locale);

    /// The first weekday of the locale's region (1 = Sunday).
    static int firstWeekday(const QString& locale);
    /// The first weekday of the user's region setting (1 = Sunday), whatever
    /// language the interface uses.
    static int regionFirstWeekday();
    /// Whether `a` and `b` lie in the same calendar month.
    static bool isSameMonth(Instant a, Instant b, const DayCalendar& calendar);
    /// The start of the month holding `instant`, moved by `months`.
    static Instant monthStart(Instant instant, const DayCalendar& calendar, int months = 0);
    /// Month name and year in the interface language ("December 2026", "2026年12月").
    static QString monthTitle(Instant instant, const DayCalendar& calendar, const QString& locale);
};

} // namespace zorvik
