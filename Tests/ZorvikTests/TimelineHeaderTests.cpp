#include "KitTestSupport.h"

#include "Timeline/HourlyActivityView.h"
#include "Timeline/TimelineCalendarViewController.h"
#include "Timeline/TimelineHeaderView.h"

#include "ActionButton.h"
#include "ElidedLabel.h"
#include "Theme.h"

#include "DayCalendar.h"
#include "L10n.h"
#include "Clock.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

const DayCalendar kCalendar { QStringLiteral("Europe/Berlin") };

} // namespace

class TimelineHeaderTest : public MotionFixture {
protected:
    void SetUp() override
    {
        MotionFixture::SetUp();
        window.resize(432, 300);
        header = new TimelineHeaderView(&window, kCalendar, clock);
        header->resize(408, header->sizeHint().height());
        header->onSelectDay = [this](Instant day) { picks.append(day); };
        showActive(window);
    }
    QList<int> someCounts() const
    {
        QList<int> counts(24, 0);
        counts[9] = 4;
        return counts;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kCalendar.instant(2026, 12, 19, 15));
    QWidget window;
    TimelineHeaderView* header = nullptr;
    QList<Instant> picks;
};

TEST_F(TimelineHeaderTest, FirstUpdateShowsTheDayWithoutAnimationAndEndsTheStripWithToday)
{
    const Instant today = kCalendar.startOfDay(clock->now());
    header->update(today, clock->now());
    EXPECT_EQ(header->dayNumber()->text(), "19");
    EXPECT_EQ(header->weekday()->text(), "Saturday");
    EXPECT_EQ(header->month()->text(), "December 2026");
    EXPECT_EQ(header->animatedTextChanges(), 0);
    const auto& buttons = header->dayButtons();
    ASSERT_EQ(buttons.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->date, kCalendar.startOfDay(today, i - 6));
        EXPECT_EQ(buttons[i]->isToday, i == 6);
        EXPECT_EQ(buttons[i]->isChecked(), i == 6);
    }
    EXPECT_EQ(buttons[0]->text(), "13");
    EXPECT_EQ(buttons[6]->selectionMix(), 1);
    EXPECT_EQ(buttons[6]->todayDotColor(), Theme::onAccent());
    EXPECT_FALSE(buttons[6]->isBreathing()); // selected today stays still
    EXPECT_TRUE(buttons[6]->accessibleName().endsWith(QString::fromUtf8(" · Today")));
}

TEST_F(TimelineHeaderTest, ResetsTheAxisOnlyWhenTheSelectedDayChanges)
{
    const Instant today = kCalendar.startOfDay(clock->now());
    header->update(today, clock->now());
    header->updateActivity(someCounts(), CaptureCoverage {}, today);
    const int texts = header->textChanges();

    // The same arguments again: button states only.
    header->update(today, clock->now());
    EXPECT_EQ(header->textChanges(), texts);
    EXPECT_EQ(header->activityAxis()->hourlyEventCounts()[9], 4);

    // Nine days back: no strip button selected, the big date fades to it, the axis is cleared.
    const Instant nineBack = kCalendar.startOfDay(today, -9);
    header->update(nineBack, clock->now());
    EXPECT_EQ(header->dayNumber()->text(), "10");
    EXPECT_GT(header->animatedTextChanges(), 0);
    EXPECT_EQ(header->activityAxis()->hourlyEventCounts()[9], 0);
    for (TimelineDayButton* button : header->dayButtons())
        EXPECT_FALSE(button->isChecked());
    // Today's dot starts breathing once its selection fill has faded past half way.
    EXPECT_TRUE(QTest::qWaitFor([this] { return header->dayButtons()[6]->isBreathing(); }, 1000));

    // After midnight with the same selection: the strip moves a day on, no fade, the axis stays.
    header->updateActivity(someCounts(), CaptureCoverage {}, nineBack);
    const int animated = header->animatedTextChanges();
    clock->set(kCalendar.instant(2026, 12, 20, 0, 1));
    header->update(nineBack, clock->now());
    EXPECT_EQ(header->animatedTextChanges(), animated);
    EXPECT_EQ(header->dayButtons()[6]->date, kCalendar.startOfDay(clock->now()));
    EXPECT_TRUE(header->dayButtons()[6]->isToday);
    EXPECT_FALSE(header->dayButtons()[5]->isToday);
    EXPECT_EQ(header->activityAxis()->hourlyEventCounts()[9], 4);
}

TEST_F(TimelineHeaderTest, ReduceMotionJumpsAndKeepsTodaysDotStill)
{
    Motion::setReduceMotionOverride(true);
    const Instant today = kCalendar.startOfDay(clock->now());
    header->update(today, clock->now());
    header->update(kCalendar.startOfDay(today, -1), clock->now());
    EXPECT_EQ(header->animatedTextChanges(), 0);
    EXPECT_EQ(header->dayButtons()[5]->selectionMix(), 1);
    EXPECT_EQ(header->dayButtons()[6]->selectionMix(), 0);
    EXPECT_FALSE(header->dayButtons()[6]->isBreathing());
}

TEST_F(TimelineHeaderTest, HighlightClampsToTheDay)
{
    const std::pair<std::optional<int>, std::optional<int>> cases[] = {
        { 0, 0 }, { 23, 23 }, { 24, std::nullopt }, { -1, std::nullopt }, { std::nullopt, std::nullopt },
    };
    for (const auto& [asked, shown] : cases) {
        header->highlight(12);
        header->highlight(asked);
        EXPECT_EQ(header->activityAxis()->selectedHour(), shown);
    }
}

TEST_F(TimelineHeaderTest, AxisTooltipTellsWhatCoverageIsKnown)
{
    header->updateActivity(someCounts(), std::nullopt, std::nullopt);
    EXPECT_EQ(header->activityAxis()->toolTip(), "Recording coverage is unavailable for this day");
    CaptureCoverage coverage;
    coverage.untrackedBefore = kCalendar.instant(2026, 12, 19, 8, 30);
    header->updateActivity(someCounts(), coverage, std::nullopt);
    EXPECT_EQ(header->activityAxis()->toolTip(),
              "Recording was not tracked before "
                  + L10n::date(*coverage.untrackedBefore, L10n::DateStyle::shortStyle, L10n::DateStyle::shortStyle,
                               kCalendar.timeZoneID()));
    header->updateActivity(someCounts(), CaptureCoverage {}, std::nullopt);
    EXPECT_TRUE(header->activityAxis()->toolTip().isEmpty());
}

TEST_F(TimelineHeaderTest, GapTooltipsReadTheHeaderCalendarsZone)
{
    // A header in a zone other than the system's (the tests run in Berlin).
    const DayCalendar kathmandu { QStringLiteral("Asia/Kathmandu") };
    TimelineHeaderView other(&window, kathmandu, clock);
    const CaptureCoverage::Gap gap { kathmandu.instant(2026, 12, 19, 13, 40), kathmandu.instant(2026, 12, 19, 15, 20),
                                     CaptureGapReason::paused };
    CaptureCoverage coverage;
    coverage.gaps = { gap };
    other.updateActivity(someCounts(), coverage, kathmandu.startOfDay(gap.start));
    for (int hour : { 13, 14, 15 })
        EXPECT_TRUE(other.activityAxis()->bar(hour)->toolTip().endsWith("\nRecording gaps\n13:40–15:20 · Paused"))
            << other.activityAxis()->bar(hour)->toolTip().toStdString();
}

TEST_F(TimelineHeaderTest, StripAndCalendarPicksGoToTheOwner)
{
    const Instant today = kCalendar.startOfDay(clock->now());
    header->update(today, clock->now());
    QTest::mouseClick(header->dayButtons()[2], Qt::LeftButton);
    EXPECT_EQ(picks, QList<Instant>({ kCalendar.startOfDay(today, -4) }));
    EXPECT_FALSE(header->dayButtons()[2]->isChecked()); // until the owner answers

    header->toggleCalendar();
    ASSERT_TRUE(header->isCalendarShown());
    TimelineCalendarViewController* calendar = header->calendarController();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), today);
    header->update(kCalendar.startOfDay(today, -2), clock->now());
    EXPECT_EQ(calendar->selectedDate(), kCalendar.startOfDay(today, -2));
    calendar->selectToday();
    EXPECT_FALSE(header->isCalendarShown());
    EXPECT_EQ(picks.last(), today);

    header->toggleCalendar();
    header->toggleCalendar();
    EXPECT_FALSE(header->isCalendarShown());
    header->toggleCalendar();
    header->hide();
    EXPECT_FALSE(header->isCalendarShown());
    window.hide();
    header->show();
    header->toggleCalendar(); // not in a shown window: nothing opens
    EXPECT_FALSE(header->isCalendarShown());
}

TEST_F(TimelineHeaderTest, TheCalendarOpenedAgainHasTheSizeOfItsFirstOpening)
{
    header->update(kCalendar.startOfDay(clock->now()), clock->now());
    QList<QSize> sizes;
    for (int opening = 0; opening < 3; ++opening) {
        header->toggleCalendar();
        ASSERT_TRUE(header->isCalendarShown());
        QCoreApplication::processEvents();
        sizes.append(header->calendarPopover()->size());
        // One month shows in the pop-up, the one of this opening.
        int shown = 0;
        for (const auto* month : header->calendarPopover()->findChildren<TimelineCalendarViewController*>())
            shown += month->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        header->closeCalendar();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(sizes, QList<QSize>(3, sizes.first()));
}
