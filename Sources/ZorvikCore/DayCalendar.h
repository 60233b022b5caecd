#pragma once

#include "Clock.h"

#include <QString>

#include <unicode/calendar.h>

#include <memory>

namespace zorvik {

/// The Gregorian calendar in one time zone (the system zone unless a zone is
/// given, which tests do). A day is [startOfDay, next startOfDay), so days
/// with a daylight-saving change have 23 or 25 hours.
class DayCalendar {
public:
    struct Components {
        int year = 0;
        int month = 0;  // 1…12
        int day = 0;    // 1…31
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 0; // 1 = Sunday … 7 = Saturday
    };

    explicit DayCalendar(const QString& timeZoneID = QString());
    ~DayCalendar();
    DayCalendar(const DayCalendar& other);
    DayCalendar& operator=(const DayCalendar& other);

    /// The calendar of the system time zone.
    static DayCalendar system() { return DayCalendar(); }

    QString timeZoneID() const;

    Instant startOfDay(Instant instant) const;
    Instant startOfNextDay(Instant instant) const;
    /// The start of the day `days` days after the day of `instant` (negative: before).
    Instant startOfDay(Instant instant, int days) const;
    /// Midnight of the given date.
    Instant startOfDay(int year, int month, int day) const;
    /// The instant at the given local date and time (the first such instant on a repeated hour).
    Instant instant(int year, int month, int day, int hour, int minute = 0, double second = 0) const;
    Components components(Instant instant) const;
    bool isSameDay(Instant a, Instant b) const;

private:
    std::unique_ptr<icu::Calendar> m_calendar;
};

} // namespace zorvik
