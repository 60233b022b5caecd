#include "KitTestSupport.h"

#include "Timeline/TimelineCalendarMonth.h"
#include "Timeline/TimelineCalendarViewController.h"

#include "ActionButton.h"
#include "ElidedLabel.h"
#include "Theme.h"

#include "DayCalendar.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

const DayCalendar kCalendar { QStringLiteral("Europe/Berlin") };

Instant day(int year, int month, int dayOfMonth)
{
    return kCalendar.startOfDay(year, month, dayOfMonth);
}

} // namespace

TEST(TimelineCalendarMonth, GridsStartOnTheFirstWeekdayAndAlwaysHoldSixWeeks)
{
    struct Case {
        const char* name;
        Instant inMonth;
        int firstWeekday;
        Instant firstCell;
        Instant lastCell;
    };
    // June 2025 and February 2026 both begin on a Sunday; March 2026 too (after a four-week February).
    const Case cases[] = {
        { "Sunday first, month starts on Sunday", day(2025, 6, 17), 1, day(2025, 6, 1), day(2025, 7, 12) },
        { "Monday first, month starts on Sunday", day(2025, 6, 17), 2, day(2025, 5, 26), day(2025, 7, 6) },
        { "four-week February, Sunday first", day(2026, 2, 10), 1, day(2026, 2, 1), day(2026, 3, 14) },
        { "Monday first, month starts on Monday", day(2025, 9, 30), 2, day(2025, 9, 1), day(2025, 10, 12) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineCalendarMonth month(c.inMonth, kCalendar, c.firstWeekday, QStringLiteral("en_US"));
        ASSERT_EQ(month.dates.size(), 42);
        EXPECT_EQ(month.dates.first(), c.firstCell);
        EXPECT_EQ(month.dates.last(), c.lastCell);
        for (int i = 1; i < 42; ++i)
            EXPECT_EQ(month.dates[i], kCalendar.startOfDay(month.dates[i - 1], 1));
    }
    const TimelineCalendarMonth february(day(2026, 2, 10), kCalendar, 1, QStringLiteral("en_US"));
    EXPECT_EQ(february.start, day(2026, 2, 1));
    EXPECT_EQ(february.dates[28], day(2026, 3, 1)); // two full trailing weeks of March
}

TEST(TimelineCalendarMonth, WeekdayHeadingsFollowTheFirstWeekdayAndLanguage)
{
    const TimelineCalendarMonth sunday(day(2025, 6, 1), kCalendar, 1, QStringLiteral("en_US"));
    EXPECT_EQ(sunday.weekdaySymbols, QStringList({ "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" }));
    const TimelineCalendarMonth monday(day(2025, 6, 1), kCalendar, 2, QStringLiteral("en_US"));
    EXPECT_EQ(monday.weekdaySymbols.first(), "Mon");
    EXPECT_EQ(monday.weekdaySymbols.last(), "Sun");
    const TimelineCalendarMonth chinese(day(2025, 6, 1), kCalendar, 2, QStringLiteral("zh_CN"));
    ASSERT_EQ(chinese.weekdaySymbols.size(), 7);
    EXPECT_EQ(chinese.weekdaySymbols.first(), QString::fromUtf8("一"));
    EXPECT_EQ(chinese.weekdaySymbols.last(), QString::fromUtf8("日"));
    EXPECT_EQ(TimelineCalendarMonth::monthTitle(day(2026, 12, 3), kCalendar, QStringLiteral("zh_CN")),
              QString::fromUtf8("2026年12月"));
    EXPECT_EQ(TimelineCalendarMonth::monthTitle(day(2026, 12, 3), kCalendar, QStringLiteral("en_US")),
              "December 2026");
}

class TimelineCalendarTest : public MotionFixture {
protected:
    void SetUp() override
    {
        MotionFixture::SetUp();
        calendar.setFirstWeekday(1);
        calendar.onSelectDay = [this](Instant picked) { picks.append(picked); };
        showActive(calendar);
    }
    CalendarDayButton* cell(Instant date) const
    {
        for (CalendarDayButton* cell : calendar.dayButtons())
            if (cell->date == date)
                return cell;
        return nullptr;
    }

    // Saturday 19 December 2026, 15:00; the selection asked for lies after today.
    const Instant now = kCalendar.instant(2026, 12, 19, 15);
    TimelineCalendarViewController calendar { day(2026, 12, 25), now, kCalendar };
    QList<Instant> picks;
};

TEST_F(TimelineCalendarTest, ClampsToTodayAndDisablesTheFuture)
{
    EXPECT_EQ(calendar.selectedDate(), day(2026, 12, 19));
    EXPECT_EQ(calendar.focusedDate(), day(2026, 12, 19));
    EXPECT_EQ(calendar.monthTitle()->text(), "December 2026");
    EXPECT_FALSE(calendar.nextButton()->isEnabled());
    EXPECT_TRUE(calendar.previousButton()->isEnabled());
    CalendarDayButton* future = cell(day(2026, 12, 20));
    ASSERT_NE(future, nullptr);
    EXPECT_FALSE(future->isEnabled());
    EXPECT_EQ(future->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(future->textColor(), Theme::withAlpha(Theme::muted(), 0.5));
    QTest::mouseClick(future, Qt::LeftButton);
    EXPECT_TRUE(picks.isEmpty());
    CalendarDayButton* today = cell(day(2026, 12, 19));
    EXPECT_TRUE(today->isChecked());
    EXPECT_TRUE(today->isToday);
    EXPECT_TRUE(today->hasFocus());
    EXPECT_EQ(today->accessibleName(), today->toolTip() + QString::fromUtf8(" · Today"));
    calendar.showMonth(1);
    EXPECT_EQ(calendar.displayedMonth(), day(2026, 12, 1));
}

TEST_F(TimelineCalendarTest, ArrowKeysMoveTheFocusAcrossMonthsButNeverPastToday)
{
    struct Case {
        const char* name;
        Instant from;
        Qt::Key key;
        Instant focused;
        Instant month;
    };
    const Case cases[] = {
        { "right on today stays", day(2026, 12, 19), Qt::Key_Right, day(2026, 12, 19), day(2026, 12, 1) },
        { "right on yesterday reaches today", day(2026, 12, 18), Qt::Key_Right, day(2026, 12, 19), day(2026, 12, 1) },
        { "down from the 15th stops at today", day(2026, 12, 15), Qt::Key_Down, day(2026, 12, 19), day(2026, 12, 1) },
        { "up on the 3rd goes back a month", day(2026, 12, 3), Qt::Key_Up, day(2026, 11, 26), day(2026, 11, 1) },
        { "left on the 1st shows the last day before", day(2026, 12, 1), Qt::Key_Left, day(2026, 11, 30),
          day(2026, 11, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calendar.update(day(2026, 12, 19), now);
        calendar.moveFocus(c.from, 0);
        CalendarDayButton* start = cell(c.from);
        ASSERT_NE(start, nullptr);
        QTest::keyClick(start, c.key);
        EXPECT_EQ(calendar.focusedDate(), c.focused);
        EXPECT_EQ(calendar.displayedMonth(), c.month);
        ASSERT_NE(calendar.focusedCell(), nullptr);
        EXPECT_TRUE(calendar.focusedCell()->hasFocus());
    }
    EXPECT_TRUE(picks.isEmpty());
}

TEST_F(TimelineCalendarTest, PicksWithKeysClicksAndToday)
{
    calendar.showMonth(-1);
    EXPECT_EQ(calendar.displayedMonth(), day(2026, 11, 1));
    EXPECT_TRUE(calendar.nextButton()->isEnabled());
    EXPECT_EQ(calendar.focusedDate(), day(2026, 11, 1));
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter })
        QTest::keyClick(calendar.focusedCell(), key);
    // A trailing cell of the neighbouring (past) month picks that day too.
    QTest::mouseClick(cell(day(2026, 12, 2)), Qt::LeftButton);
    QTest::mouseClick(calendar.todayButton(), Qt::LeftButton);
    EXPECT_EQ(picks, QList<Instant>({ day(2026, 11, 1), day(2026, 11, 1), day(2026, 11, 1), day(2026, 12, 2),
                                      day(2026, 12, 19) }));
    // The calendar changes its selection only when told.
    EXPECT_EQ(calendar.selectedDate(), day(2026, 12, 19));
    EXPECT_FALSE(cell(day(2026, 12, 2))->isChecked());
    for (int i = 0; i < 30; ++i)
        calendar.showMonth(-1);
    EXPECT_EQ(calendar.displayedMonth(), day(2024, 5, 1));
    calendar.update(day(2026, 10, 7), now);
    EXPECT_EQ(calendar.displayedMonth(), day(2026, 10, 1));
    EXPECT_TRUE(cell(day(2026, 10, 7))->hasFocus());
}
