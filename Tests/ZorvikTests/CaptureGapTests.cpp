// Recording gaps on the timeline: labels and the split into clock hours.
#include "Timeline/CaptureGapLabel.h"
#include "Timeline/HourlyCaptureGap.h"
#include "Timeline/TimelineGapCell.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const DayCalendar berlin(QStringLiteral("Europe/Berlin"));
const DayCalendar kolkata(QStringLiteral("Asia/Kolkata"));

struct Piece {
    int hour;
    double lower;
    double upper;
};

std::vector<Piece> pieces(const QList<QList<HourlyCaptureGap>>& buckets)
{
    std::vector<Piece> result;
    for (int hour = 0; hour < buckets.size(); ++hour) {
        for (const HourlyCaptureGap& piece : buckets[hour])
            result.push_back({hour, piece.lower, piece.upper});
    }
    return result;
}

} // namespace

TEST(CaptureGap, LabelsNameBothTimesAndTheReasonWithMidnightAsTwentyFour)
{
    const Instant day = berlin.startOfDay(2026, 5, 12);
    struct Case {
        CaptureCoverage::Gap gap;
        const char* expected;
    };
    const QList<Case> cases{
        {{day + 22 * 3600, berlin.startOfDay(2026, 5, 13), CaptureGapReason::stopped}, "22:00–24:00 · Recording off"},
        {{day + 23.5 * 3600, day + 24.25 * 3600, CaptureGapReason::sleep}, "23:30–00:15 · Sleep"},
        {{day + 13 * 3600 + 40 * 60, day + 15 * 3600 + 20 * 60, CaptureGapReason::unknown},
         "13:40–15:20 · Recording interrupted"},
        {{day + 60, day + 30, CaptureGapReason::quit}, "00:01–00:00 · Zorvik quit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureGapLabel::label(c.gap, berlin), QString::fromUtf8(c.expected));
    for (CaptureGapReason reason : CaptureGapReason::allCases())
        EXPECT_FALSE(CaptureGapLabel::reason(reason).isEmpty());
}

TEST(CaptureGap, BucketsCutEachGapAtEveryClockHourOfTheDay)
{
    struct Case {
        const char* name;
        const DayCalendar* calendar;
        Instant day;
        QList<CaptureCoverage::Gap> gaps;
        std::vector<Piece> expected;
    };
    const Instant may12 = berlin.startOfDay(2026, 5, 12);
    const Instant springForward = berlin.startOfDay(2026, 3, 29); // 02:00 → 03:00
    const Instant fallBack = berlin.startOfDay(2026, 10, 25);     // 03:00 → 02:00
    const Instant india = kolkata.startOfDay(2026, 5, 12);
    const QList<Case> cases{
        {"13:40–15:20", &berlin, may12,
         {{may12 + 13 * 3600 + 40 * 60, may12 + 15 * 3600 + 20 * 60, CaptureGapReason::paused}},
         {{13, 2.0 / 3, 1}, {14, 0, 1}, {15, 0, 1.0 / 3}}},
        {"from the evening before to 00:30", &berlin, may12, {{may12 - 7200, may12 + 1800, CaptureGapReason::sleep}},
         {{0, 0, 0.5}}},
        {"wholly outside or empty", &berlin, may12,
         {{may12 - 7200, may12 - 60, CaptureGapReason::sleep}, {may12 + 600, may12 + 600, CaptureGapReason::paused}},
         {}},
        {"a 23-hour day skips hour 2", &berlin, springForward,
         {{springForward + 1.5 * 3600, springForward + 2.5 * 3600, CaptureGapReason::sleep}},
         {{1, 0.5, 1}, {3, 0, 0.5}}},
        {"a 25-hour day files both 02:00 hours under 2", &berlin, fallBack,
         {{fallBack + 2.5 * 3600, fallBack + 3.5 * 3600, CaptureGapReason::sleep}},
         {{2, 0.5, 1}, {2, 0, 0.5}}},
        {"a half-hour zone cuts at its own :00", &kolkata, india,
         {{india + 9 * 3600 + 45 * 60, india + 10 * 3600 + 15 * 60, CaptureGapReason::paused}},
         {{9, 0.75, 1}, {10, 0, 0.25}}},
        {"a gap to the next midnight ends in hour 23", &berlin, may12,
         {{may12 + 23 * 3600, may12 + 30 * 3600, CaptureGapReason::stopped}}, {{23, 0, 1}}},
    };
    for (const Case& c : cases) {
        const QList<QList<HourlyCaptureGap>> buckets = HourlyCaptureGap::buckets(c.gaps, c.day, *c.calendar);
        ASSERT_EQ(buckets.size(), 24) << c.name;
        const std::vector<Piece> got = pieces(buckets);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].hour, c.expected[i].hour) << c.name;
            EXPECT_NEAR(got[i].lower, c.expected[i].lower, 1e-9) << c.name;
            EXPECT_NEAR(got[i].upper, c.expected[i].upper, 1e-9) << c.name;
        }
        for (const QList<HourlyCaptureGap>& hour : buckets) {
            for (const HourlyCaptureGap& piece : hour)
                EXPECT_EQ(piece.gap, c.gaps.first()) << c.name; // the whole gap rides along
        }
    }
}

TEST(CaptureGap, GapRowsAreTheCaptionPlusTwelveAboveAndBelow)
{
    TimelineGapCell cell;
    cell.configure({1778580000, 1778583600, CaptureGapReason::screenLocked}, berlin);
    const int line = QFontMetrics(cell.caption()->font()).height();
    EXPECT_EQ(cell.rowHeight(396), line + 24);
    EXPECT_GT(cell.rowHeight(110), line + 24); // wraps when narrow
    EXPECT_EQ(cell.objectName(), "timeline-capture-gap");
    EXPECT_EQ(cell.toolTip(), "No automatic recording during this interval");
    EXPECT_EQ(cell.accessibleName(), cell.caption()->text());
}
