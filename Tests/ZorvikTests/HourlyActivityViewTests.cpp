#include "KitTestSupport.h"

#include "Timeline/HourlyActivityView.h"

#include "Theme.h"

#include "DayCalendar.h"

#include <QLabel>
#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

QList<QList<HourlyCaptureGap>> gapAt(int hour, double lower, double upper)
{
    QList<QList<HourlyCaptureGap>> buckets(24);
    buckets[hour].append({ lower, upper, { 1000, 2800, CaptureGapReason::paused } });
    return buckets;
}

} // namespace

class HourlyActivityViewTest : public MotionFixture {
protected:
    void SetUp() override
    {
        MotionFixture::SetUp();
        Motion::setReduceMotionOverride(true);
        view.resize(24 * 10 + 69, view.height());
        view.show();
        QApplication::processEvents();
    }
    // Not the system zone: the tooltips must read the zone they are given.
    const DayCalendar calendar { QStringLiteral("Asia/Kathmandu") };
    HourlyActivityView view;
};

TEST_F(HourlyActivityViewTest, PlacesBarsAndTicksAcrossTheWidth)
{
    // W = 309: slot 10, bars 13 apart; the last bar ends 69 - 3 × 23 = 0 from the right edge.
    EXPECT_EQ(view.bar(0)->geometry(), QRect(0, 0, 10, 24));
    EXPECT_EQ(view.bar(1)->geometry(), QRect(13, 0, 10, 24));
    EXPECT_EQ(view.bar(23)->geometry().right() + 1, 23 * 13 + 10);
    const QStringList texts = { "00", "06", "12", "18", "24" };
    const QList<int> xs = { 0, 63, 141, 218, 281 };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.tick(i)->text(), texts.at(i));
        EXPECT_EQ(view.tick(i)->x(), xs.at(i));
        EXPECT_EQ(view.tick(i)->y(), 29);
        EXPECT_EQ(view.tick(i)->width(), 28);
    }
    EXPECT_EQ(view.height(), view.tick(0)->height() + 29);
}

TEST_F(HourlyActivityViewTest, FillGrowsWithTheSquareRootOfTheCount)
{
    QList<int> counts(24, 0);
    counts[3] = 100;
    counts[4] = 25;
    counts[5] = 1;
    counts[6] = -4;
    view.update(counts, {}, calendar);
    struct Case {
        int hour;
        double intensity;
        double height;
        double alpha; // of Theme::text(); negative: the inactive colour
    };
    const QList<Case> cases = {
        { 3, 1.0, 20, 0.85 }, { 4, 0.5, 12.5, 0.6 }, { 5, 0.1, 6.5, 0.4 }, { 6, 0, 4, -1 }, { 7, 0, 4, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        HourlyActivityBar* bar = view.bar(c.hour);
        EXPECT_NEAR(bar->intensity(), c.intensity, 1e-9);
        EXPECT_NEAR(bar->shownFill().height(), c.height, 1e-9);
        EXPECT_NEAR(bar->shownFill().bottom(), 24, 1e-9);
        const QColor expected = c.alpha < 0 ? Theme::Surface::inactiveActivity() : Theme::withAlpha(Theme::text(), c.alpha);
        EXPECT_EQ(bar->fillColor().rgba(), expected.rgba());
        EXPECT_EQ(bar->isEnabled(), c.hour == 3 || c.hour == 4 || c.hour == 5);
    }
    EXPECT_EQ(view.hourlyEventCounts()[6], 0);
}

TEST_F(HourlyActivityViewTest, TooltipsListTheHourCountAndGaps)
{
    QList<int> counts(24, 0);
    counts[9] = 12;
    counts[10] = 1;
    // A gap from 22:40 to midnight lists its whole span in both hours it touches.
    const CaptureCoverage::Gap late{ calendar.instant(2026, 5, 12, 22, 40),
                                     calendar.startOfNextDay(calendar.instant(2026, 5, 12, 12, 0)),
                                     CaptureGapReason::paused };
    QList<QList<HourlyCaptureGap>> gaps(24);
    gaps[22].append({ 40.0 / 60, 1.0, late });
    gaps[23].append({ 0.0, 1.0, late });
    view.update(counts, gaps, calendar);
    EXPECT_EQ(view.bar(9)->toolTip(), "09:00–10:00 · 12 events");
    EXPECT_EQ(view.bar(9)->accessibleDescription(), "Jump to timeline");
    EXPECT_EQ(view.bar(10)->toolTip(), "10:00–11:00 · 1 event");
    EXPECT_EQ(view.bar(10)->accessibleName(), "10:00–11:00 · 1 event");
    EXPECT_EQ(view.bar(22)->toolTip(), "22:00–23:00 · 0 events\nRecording gaps\n22:40–24:00 · Paused");
    EXPECT_EQ(view.bar(23)->toolTip(), "23:00–24:00 · 0 events\nRecording gaps\n22:40–24:00 · Paused");
    EXPECT_TRUE(view.bar(23)->isEnabled());
    EXPECT_EQ(view.bar(0)->toolTip(), "00:00–01:00 · 0 events");
    EXPECT_FALSE(view.bar(0)->isEnabled());
    EXPECT_EQ(view.bar(0)->accessibleDescription(), "");
}

TEST_F(HourlyActivityViewTest, HalfHourGapIsHatchedOverItsPart)
{
    view.update({}, gapAt(2, 0.5, 1.0), calendar);
    HourlyActivityBar* bar = view.bar(2);
    ASSERT_EQ(bar->gapRectangles().size(), 1);
    EXPECT_EQ(bar->gapRectangles().first(), QRectF(5, 4, 5, 20));
    const QList<QLineF> lines = bar->hatchLines();
    ASSERT_FALSE(lines.isEmpty());
    for (const QLineF& line : lines) {
        EXPECT_GE(line.x1(), 5 - 1e-9);
        EXPECT_LE(line.x2(), 10 + 1e-9);
        EXPECT_NEAR(line.dx(), -line.dy(), 1e-9); // rising at 45°
    }
    // Starts 5 apart from x0 - g = -15 while below x1 = 10; the one at -15 only touches the corner.
    EXPECT_EQ(lines.size(), 4);
}

TEST_F(HourlyActivityViewTest, ClicksSelectOnlyWhenTheHostAccepts)
{
    QList<int> counts(24, 0);
    counts[8] = 3;
    counts[10] = 5;
    view.update(counts, {}, calendar);
    bool accept = true;
    QList<int> asked;
    view.onSelectHour = [&](int hour) {
        asked.append(hour);
        return accept;
    };
    QTest::mouseClick(view.bar(8), Qt::LeftButton);
    EXPECT_EQ(view.selectedHour(), 8);
    EXPECT_TRUE(view.bar(8)->isChecked());
    EXPECT_EQ(view.bar(8)->fillColor(), Theme::amber());

    accept = false;
    QTest::mouseClick(view.bar(10), Qt::LeftButton);
    EXPECT_EQ(view.selectedHour(), 8);
    EXPECT_TRUE(view.bar(8)->isChecked());
    EXPECT_FALSE(view.bar(10)->isChecked());
    // A disabled hour is never offered to the host.
    QTest::mouseClick(view.bar(12), Qt::LeftButton);
    EXPECT_EQ(asked, QList<int>({ 8, 10 }));

    view.highlight(10);
    EXPECT_EQ(view.selectedHour(), 10);
    EXPECT_FALSE(view.bar(8)->isChecked());
    view.highlight(24);
    EXPECT_EQ(view.selectedHour(), std::nullopt);
    // An update that empties the selected hour clears the selection.
    view.highlight(8);
    counts[8] = 0;
    view.update(counts, {}, calendar);
    EXPECT_EQ(view.selectedHour(), std::nullopt);
    EXPECT_FALSE(view.bar(8)->isChecked());
}

TEST_F(HourlyActivityViewTest, UpdatesAnimateFromTheShownFillWhenMotionRuns)
{
    QList<int> counts(24, 0);
    counts[0] = 1;
    counts[12] = 100;
    counts[23] = 1;
    view.update(counts, {}, calendar);
    ASSERT_DOUBLE_EQ(view.bar(23)->shownFill().height(), 6.5);
    Motion::setReduceMotionOverride(false);
    counts[0] = 100;
    counts[23] = 100;
    view.update(counts, {}, calendar);
    // Mid-way the first bar has started growing while the last still waits its 0.184 s.
    spin(120);
    const double first = view.bar(0)->shownFill().height();
    const double last = view.bar(23)->shownFill().height();
    EXPECT_GT(first, 6.5);
    EXPECT_LT(first, 20);
    EXPECT_DOUBLE_EQ(last, 6.5);
    ASSERT_TRUE(waitUntil([&] { return view.bar(23)->shownFill().height() == 20; }, 2000));
}
