#include "TimelineCalendarMonth.h"

#include <QDate>
#include <QLocale>

namespace zorvik {

namespace {

int qtDay(int weekday)
{
    // Qt numbers Monday 1 … Sunday 7.
    return weekday == 1 ? 7 : weekday - 1;
}

} // namespace

TimelineCalendarMonth::TimelineCalendarMonth(Instant containing, const DayCalendar& calendar, int firstWeekday,
                                             const QString& locale)
{
    start = monthStart(containing, calendar);
    const int weekday = calendar.components(start).weekday;
    const int leading = ((weekday - firstWeekday) % 7 + 7) % 7;
    dates.reserve(42);
    for (int i = 0; i < 42; ++i)
        dates.append(calendar.startOfDay(start, i - leading));

    const QLocale qtLocale(locale);
    const bool chinese = qtLocale.language() == QLocale::Chinese;
    QStringList sundayFirst;
    for (int weekdayNumber = 1; weekdayNumber <= 7; ++weekdayNumber)
        sundayFirst.append(qtLocale.standaloneDayName(qtDay(weekdayNumber),
                                                      chinese ? QLocale::NarrowFormat : QLocale::ShortFormat));
    for (int column = 0; column < 7; ++column)
        weekdaySymbols.append(sundayFirst.at(((column + firstWeekday - 1) % 7 + 7) % 7));
}

int TimelineCalendarMonth::firstWeekday(const QString& locale)
{
    const Qt::DayOfWeek day = QLocale(locale).firstDayOfWeek();
    return day == Qt::Sunday ? 1 : int(day) + 1;
}

int TimelineCalendarMonth::regionFirstWeekday()
{
    // The user's region (the system locale), not the interface language.
    const Qt::DayOfWeek day = QLocale::system().firstDayOfWeek();
    return day == Qt::Sunday ? 1 : int(day) + 1;
}

bool TimelineCalendarMonth::isSameMonth(Instant a, Instant b, const DayCalendar& calendar)
{
    const auto x = calendar.components(a);
    const auto y = calendar.components(b);
    return x.year == y.year && x.month == y.month;
}

Instant TimelineCalendarMonth::monthStart(Instant instant, const DayCalendar& calendar, int months)
{
    const auto parts = calendar.components(instant);
    const int index = parts.year * 12 + (parts.month - 1) + months;
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    return calendar.startOfDay(year, index - year * 12 + 1, 1);
}

QString TimelineCalendarMonth::monthTitle(Instant instant, const DayCalendar& calendar, const QString& locale)
{
    const auto parts = calendar.components(instant);
    const QLocale qtLocale(locale);
    if (qtLocale.language() == QLocale::Chinese)
        return QStringLiteral("%1年%2月").arg(parts.year).arg(parts.month);
    return qtLocale.toString(QDate(parts.year, parts.month, 1), QStringLiteral("MMMM yyyy"));
}

} // namespace zorvik
