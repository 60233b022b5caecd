#include "ActivityStoreTestSupport.h"
#include "CaptureCoverage.h"
#include "DayCalendar.h"

#include <cmath>
#include <limits>

using namespace zorvik;
using namespace zorvik::test;

namespace zorvik {
inline void PrintTo(const CaptureCoverage::Gap& gap, std::ostream* os)
{
    *os << "Gap(" << std::fixed << gap.start << ", " << gap.end << ", " << gap.reason.rawValue().toStdString()
        << ")";
}
} // namespace zorvik

namespace {

using Gap = CaptureCoverage::Gap;
constexpr auto R = CaptureGapReason::unknown;

class CaptureSpans : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("activity.sqlite");
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ActivityStore store { QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite, clock };
    DayCalendar calendar { "Europe/Berlin" };

    Instant at(int hour, int minute = 0, int second = 0) const { return calendar.instant(2026, 3, 10, hour, minute, second); }
    QString rows() { return RawDatabase(path).scalar("SELECT group_concat(id || ':' || started_at || '-' || ended_at "
                                                     "|| ':' || ifnull(end_reason, '-'), ' ') FROM capture_spans"); }
    CaptureSpan span(Instant start, Instant end, std::optional<CaptureGapReason> reason = CaptureGapReason::paused)
    {
        return CaptureSpan { .start = start, .end = end, .endReason = reason };
    }
};

} // namespace

TEST_F(CaptureSpans, BeginExtendAndEndFollowTheOpenSpan)
{
    store.extendCaptureSpan(1000); // nothing open: nothing happens
    store.endCaptureSpan(1000, CaptureGapReason::quit);
    EXPECT_EQ(rows(), "");

    store.beginCaptureSpan(1000);
    store.beginCaptureSpan(2000); // already open: the first span goes on
    EXPECT_EQ(rows(), "1:1000.0-1000.0:-");
    store.extendCaptureSpan(1600);
    store.extendCaptureSpan(1300); // never backwards
    EXPECT_EQ(rows(), "1:1000.0-1600.0:-");
    store.endCaptureSpan(1500, CaptureGapReason::sleep);
    EXPECT_EQ(rows(), "1:1000.0-1600.0:sleep");
    store.extendCaptureSpan(9000);
    store.endCaptureSpan(9000, CaptureGapReason::quit);
    EXPECT_EQ(rows(), "1:1000.0-1600.0:sleep");

    store.beginCaptureSpan(3000);
    for (const double bad : { std::numeric_limits<double>::infinity(), std::nan("") }) {
        for (const auto& call : { std::function<void()>([&] { store.beginCaptureSpan(bad); }),
                                  std::function<void()>([&] { store.extendCaptureSpan(bad); }),
                                  std::function<void()>([&] { store.endCaptureSpan(bad, CaptureGapReason::quit); }) }) {
            const auto error = storeError(call);
            ASSERT_TRUE(error);
            EXPECT_EQ(*error, ActivityStoreError::invalidDate());
        }
    }
    store.extendCaptureSpan(3100); // still open after the refusals
    EXPECT_EQ(rows(), "1:1000.0-1600.0:sleep 2:3000.0-3100.0:-");

    ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
    for (const auto& call : { std::function<void()>([&] { reader.beginCaptureSpan(1); }),
                              std::function<void()>([&] { reader.extendCaptureSpan(1); }),
                              std::function<void()>([&] { reader.endCaptureSpan(std::nan(""), CaptureGapReason::quit); }) }) {
        const auto error = storeError(call);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::readOnly());
    }
}

TEST_F(CaptureSpans, CoverageOfADayAskedWhileRecordingRuns)
{
    const auto record = [&](Instant start, Instant end, std::optional<CaptureGapReason> reason) {
        clock->set(start);
        store.beginCaptureSpan(clock->now());
        for (clock->advance(60); clock->now() <= end; clock->advance(60))
            store.extendCaptureSpan(clock->now());
        if (reason)
            store.endCaptureSpan(end, *reason);
    };
    record(at(22) - 86400, at(23) - 86400, CaptureGapReason::quit);
    record(at(8), at(12), CaptureGapReason::paused);
    record(at(13), at(13, 59), std::nullopt);

    const Instant from = calendar.startOfDay(at(12));
    const Instant to = calendar.startOfNextDay(at(12));
    clock->set(at(14));
    const auto atTwo = store.captureCoverage(from, to, clock->now(), std::nullopt);
    ASSERT_TRUE(atTwo);
    EXPECT_EQ(atTwo->gaps, (QList<Gap> { { from, at(8), CaptureGapReason::quit },
                                         { at(12), at(13), CaptureGapReason::paused } }));
    EXPECT_FALSE(atTwo->untrackedBefore);
    EXPECT_FALSE(atTwo->gapsTruncated);

    clock->set(at(14, 5));
    const auto later = store.captureCoverage(from, to, clock->now(), std::nullopt);
    ASSERT_TRUE(later);
    ASSERT_EQ(later->gaps.size(), 3);
    EXPECT_EQ(later->gaps[2], (Gap { at(13, 59), at(14, 5), CaptureGapReason::unknown }));

    // A read-only store computes the same; the day read itself carries no coverage.
    ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
    EXPECT_EQ(reader.captureCoverage(from, to, clock->now(), std::nullopt), later);
    EXPECT_EQ(reader.captureCoverage(from, to, clock->now(), 1)->gaps.size(), 1);
    EXPECT_FALSE(store.dayHistory(at(12), calendar, 10).captureCoverage);
    EXPECT_FALSE(reader.captureCoverage(to, to, clock->now(), std::nullopt));
    const auto error = storeError([&] { reader.captureCoverage(from, to, std::nan(""), std::nullopt); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::invalidDate());
}

TEST_F(CaptureSpans, StoredReasonsReadBackIntoGaps)
{
    EXPECT_FALSE(store.captureCoverage(at(0), at(23), at(23), std::nullopt)); // no span ever
    RawDatabase raw(path);
    raw.exec("INSERT INTO capture_spans (started_at, ended_at, end_reason) VALUES "
             "(1000, 2000, 'sleep'), (3000, 4000, 'lunch break'), (5000, 6000, NULL), (7000, 8000, 'quit')");
    const auto coverage = store.captureCoverage(1500, 7500, 7500, std::nullopt);
    ASSERT_TRUE(coverage);
    EXPECT_EQ(coverage->gaps, (QList<Gap> { { 2000, 3000, CaptureGapReason::sleep },
                                            { 4000, 5000, CaptureGapReason::unknown },
                                            { 6000, 7000, CaptureGapReason::unknown } }));
}

TEST_F(CaptureSpans, CoverageComputation)
{
    const Instant day = at(0);
    const Instant end = day + 86400;
    const struct {
        const char* name;
        QList<CaptureSpan> spans;
        Instant from, to, now;
        std::optional<Instant> firstTracked;
        std::optional<qint64> gapLimit;
        std::optional<Instant> untrackedBefore;
        QList<Gap> gaps;
        bool truncated;
    } cases[] = {
        { "gap of 59 s dropped, 60 s kept",
          { span(day, day + 3600), span(day + 3659, day + 7200), span(day + 7260, end) }, day, end, end, day,
          std::nullopt, std::nullopt, { { day + 7200, day + 7260, CaptureGapReason::paused } }, false },
        { "no reason and exactly 150 s old: runs to now",
          { span(day, at(12), std::nullopt) }, day, end, at(12) + 150, day, std::nullopt, std::nullopt, {}, false },
        { "no reason and 151 s old: unknown gap to now",
          { span(day, at(12), std::nullopt) }, day, end, at(12) + 151, day, std::nullopt, std::nullopt,
          { { at(12), at(12) + 151, R } }, false },
        { "first span at 10:00",
          { span(at(10), at(11, 59), std::nullopt) }, day, end, at(12), at(10), std::nullopt, at(10), {}, false },
        { "range before the first span",
          { }, day, at(6), at(12), at(10), std::nullopt, at(6), {}, false },
        { "first tracked equals from",
          { span(day, at(11, 59), std::nullopt) }, day, end, at(12), day, std::nullopt, std::nullopt, {}, false },
        { "range wholly after now",
          { span(day, at(1)) }, at(13), end, at(12), at(10), std::nullopt, std::nullopt, {}, false },
        { "overlapping spans and one inside another merge",
          { span(at(9), at(11), CaptureGapReason::stopped), span(at(8), at(10)), span(at(8, 30), at(9)) },
          at(8), at(12), at(12), at(8), std::nullopt, std::nullopt, { { at(11), at(12), CaptureGapReason::stopped } },
          false },
        { "gap limit 0", { span(day, at(1)) }, day, at(2), at(2), day, 0, std::nullopt, {}, true },
        { "negative gap limit", { span(day, at(1)) }, day, at(2), at(2), day, -3, std::nullopt, {}, true },
        { "gap limit 0 without gaps", { span(day, at(2)) }, day, at(2), at(2), day, 0, std::nullopt, {}, false },
    };
    for (const auto& c : cases) {
        const auto coverage = CaptureCoverage::make(c.spans, c.from, c.to, c.now, c.firstTracked, c.gapLimit);
        ASSERT_TRUE(coverage) << c.name;
        EXPECT_EQ(coverage->untrackedBefore, c.untrackedBefore) << c.name;
        EXPECT_EQ(coverage->gaps, c.gaps) << c.name;
        EXPECT_EQ(coverage->gapsTruncated, c.truncated) << c.name;
    }

    EXPECT_FALSE(CaptureCoverage::make({ span(day, end) }, day, end, end, std::nullopt, std::nullopt));
    EXPECT_FALSE(CaptureCoverage::make({ span(day, end) }, end, end, end, day, std::nullopt));

    QList<CaptureSpan> many;
    for (int i = 0; i < 42; ++i)
        many.append(span(day + i * 600, day + i * 600 + 300));
    const Instant last = day + 41 * 600 + 1; // 41 gaps of 300 s before the last span begins
    const auto limited = CaptureCoverage::make(many, day, last, last, day, CaptureCoverage::maximumGaps);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->gaps.size(), 40);
    EXPECT_EQ(limited->gaps.first().start, day + 300);
    EXPECT_TRUE(limited->gapsTruncated);
    const auto all = CaptureCoverage::make(many, day, last, last, day, std::nullopt);
    EXPECT_EQ(all->gaps.size(), 41);
    EXPECT_FALSE(all->gapsTruncated);
}
