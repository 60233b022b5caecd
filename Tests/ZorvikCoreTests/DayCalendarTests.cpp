#include "DayCalendar.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

TEST(DayCalendar, DaysFollowTheTimeZoneIncludingDaylightSaving)
{
    const DayCalendar berlin("Europe/Berlin");
    // 2026-03-29 is the spring-forward day in Berlin: 23 hours long.
    const Instant noon = berlin.instant(2026, 3, 29, 12);
    const Instant start = berlin.startOfDay(noon);
    EXPECT_EQ(start, berlin.startOfDay(2026, 3, 29));
    EXPECT_DOUBLE_EQ(berlin.startOfNextDay(noon) - start, 23 * 3600.0);
    // 2026-10-25 falls back: 25 hours.
    const Instant autumn = berlin.instant(2026, 10, 25, 12);
    EXPECT_DOUBLE_EQ(berlin.startOfNextDay(autumn) - berlin.startOfDay(autumn), 25 * 3600.0);
    EXPECT_DOUBLE_EQ(berlin.startOfDay(noon, -1), berlin.startOfDay(2026, 3, 28));

    const DayCalendar::Components parts = berlin.components(1700000000.5);
    EXPECT_EQ(parts.year, 2023);
    EXPECT_EQ(parts.month, 11);
    EXPECT_EQ(parts.day, 14);
    EXPECT_EQ(parts.hour, 23);
    EXPECT_EQ(parts.weekday, 3);
    EXPECT_TRUE(berlin.isSameDay(start, berlin.startOfNextDay(noon) - 0.001));
    EXPECT_FALSE(berlin.isSameDay(start, berlin.startOfNextDay(noon)));
}

TEST(DayCalendar, SystemZoneComesFromTheEnvironment)
{
    // The suite runs with TZ=Europe/Berlin.
    EXPECT_EQ(DayCalendar::system().timeZoneID(), "Europe/Berlin");
}

} // namespace
