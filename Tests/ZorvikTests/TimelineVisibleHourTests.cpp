#include "KitTestSupport.h"

#include "Timeline/TimelineViewController.h"

#include "DayCalendar.h"

#include <QTest>
#include <QWheelEvent>

using namespace zorvik;
using namespace zorvik::test;

namespace {

const DayCalendar kCalendar { QStringLiteral("Europe/Berlin") };
const Instant kDay = kCalendar.startOfDay(2026, 12, 19);

TimelineSummary period(int hour, int minute, int minutes)
{
    TimelineSummary summary;
    summary.startedAt = kCalendar.instant(2026, 12, 19, hour, minute);
    summary.endedAt = summary.startedAt + minutes * 60;
    summary.id = QStringLiteral("%1-%2").arg(qint64(summary.startedAt)).arg(minutes * 60);
    summary.title = QStringLiteral("Period %1:%2").arg(hour).arg(minute);
    summary.body = QStringLiteral("Worked on the quarterly report and answered mail.");
    return summary;
}

} // namespace

TEST(TimelineHourParts, RepeatedAndSkippedHoursOfClockChanges)
{
    const auto repeated = TimelineViewController::hourParts(kCalendar.startOfDay(2026, 10, 25), 2, kCalendar);
    ASSERT_EQ(repeated.size(), 2);
    EXPECT_EQ(repeated[0].second - repeated[0].first, 3600);
    EXPECT_EQ(repeated[1].first, repeated[0].second);
    EXPECT_TRUE(TimelineViewController::hourParts(kCalendar.startOfDay(2026, 3, 29), 2, kCalendar).isEmpty());
    const auto plain = TimelineViewController::hourParts(kDay, 10, kCalendar);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0].first, kCalendar.instant(2026, 12, 19, 10));
}

class TimelineVisibleHourTest : public MotionFixture {
protected:
    void SetUp() override
    {
        MotionFixture::SetUp();
        Motion::setReduceMotionOverride(true);
        timeline.resize(396, 360);
        timeline.onVisibleHourChange = [this](std::optional<int> hour) { reported.append(hour); };
        QList<TimelineSummary> summaries;
        for (int slot = 18 * 2; slot >= 6 * 2; --slot)
            summaries.append(period(slot / 2, (slot % 2) * 30, 30));
        gap = { kCalendar.instant(2026, 12, 19, 11, 5), kCalendar.instant(2026, 12, 19, 11, 20),
                CaptureGapReason::paused };
        timeline.updateSummaries(summaries, kDay, {}, { gap }, true);
        showActive(timeline);
    }
    const TimelineRow& selectedRow() const { return timeline.rows().at(*timeline.tableView()->selectedRow()); }

    TimelineViewController timeline { nullptr, kCalendar };
    CaptureCoverage::Gap gap;
    QList<std::optional<int>> reported;
};

TEST_F(TimelineVisibleHourTest, ReportsTheHourOfTheFirstTimedRowWhileScrolling)
{
    ASSERT_GT(timeline.tableView()->maximumScrollOffset(), 0);
    EXPECT_EQ(timeline.visibleHour(), 18); // newest first
    timeline.tableView()->setScrollOffset(timeline.tableView()->maximumScrollOffset());
    ASSERT_TRUE(timeline.visibleHour().has_value());
    EXPECT_LT(*timeline.visibleHour(), 18);
    timeline.tableView()->setScrollOffset(0);
    EXPECT_EQ(timeline.visibleHour(), 18);
    // Told on changes only.
    for (qsizetype i = 1; i < reported.size(); ++i)
        EXPECT_NE(reported[i], reported[i - 1]);

    timeline.updateEvents({}, {}, true);
    EXPECT_FALSE(timeline.revealSummary(12, kCalendar, false)); // raw mode
}

TEST_F(TimelineVisibleHourTest, RevealPrefersTheGapThenTheEarlierSummary)
{
    const int before = timeline.tableView()->scrollOffset();
    for (int hour : { -1, 24 })
        EXPECT_FALSE(timeline.revealSummary(hour, kCalendar, true));
    EXPECT_FALSE(timeline.revealSummary(3, kCalendar, true)); // nothing recorded at 3
    EXPECT_EQ(timeline.tableView()->scrollOffset(), before);

    ASSERT_TRUE(timeline.revealSummary(11, kCalendar, true));
    ASSERT_NE(selectedRow().gapValue(), nullptr);
    EXPECT_EQ(*selectedRow().gapValue(), gap);

    ASSERT_TRUE(timeline.revealSummary(9, kCalendar, true));
    ASSERT_NE(selectedRow().summaryValue(), nullptr);
    EXPECT_EQ(selectedRow().summaryValue()->startedAt, kCalendar.instant(2026, 12, 19, 9, 0));
    // With motion off the jump is immediate and the hour reported at once.
    EXPECT_FALSE(timeline.isRevealAnimating());
    EXPECT_EQ(timeline.visibleHour(), 9);
}

TEST_F(TimelineVisibleHourTest, AWheelStopsAnAnimatedRevealWhereItIs)
{
    Motion::setReduceMotionOverride(false);
    ASSERT_TRUE(timeline.revealSummary(7, kCalendar, true));
    ASSERT_TRUE(timeline.isRevealAnimating());
    EXPECT_EQ(timeline.visibleHour(), 7); // the asked hour while the scroll runs
    QTest::qWait(120);
    const int stoppedAt = timeline.tableView()->scrollOffset();
    QWheelEvent wheel(QPointF(50, 50), timeline.tableView()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(timeline.tableView()->viewport(), &wheel);
    EXPECT_FALSE(timeline.isRevealAnimating());
    QTest::qWait(500);
    EXPECT_LT(std::abs(timeline.tableView()->scrollOffset() - stoppedAt), 200); // no jump to the target
    EXPECT_NE(timeline.tableView()->scrollOffset(), timeline.tableView()->maximumScrollOffset());
    ASSERT_TRUE(timeline.visibleHour().has_value());
    EXPECT_GT(*timeline.visibleHour(), 7); // follows the rows again

    // A finished reveal reports the asked hour until the user scrolls.
    ASSERT_TRUE(timeline.revealSummary(10, kCalendar, true));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !timeline.isRevealAnimating(); }, 2000));
    EXPECT_EQ(timeline.visibleHour(), 10);
}
