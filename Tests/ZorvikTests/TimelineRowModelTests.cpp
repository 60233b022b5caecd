// The timeline's row model: filtering, order, the raw cap, mode and day changes.
#include "Timeline/TimelineRowModel.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const DayCalendar berlin(QStringLiteral("Europe/Berlin"));

Instant at(int day, int hour, int minute = 0)
{
    return berlin.instant(2026, 5, day, hour, minute);
}

ActivityEvent event(const QString& id, Instant when, ActivityKind kind = ActivityKind::moment)
{
    return ActivityEvent{.id = id, .occurredAt = when, .kind = kind};
}

TimelineSummary summary(const QString& id, Instant start)
{
    TimelineSummary value;
    value.id = id;
    value.startedAt = start;
    value.endedAt = start + 1800;
    value.title = id;
    return value;
}

QStringList ids(const TimelineRowModel& model)
{
    QStringList result;
    for (const TimelineRow& row : model.rows())
        result << row.id();
    return result;
}

} // namespace

TEST(TimelineRowModel, SummaryModeKeepsOnlyTheDaysMomentsAndSoundGapsOnceEach)
{
    TimelineRowModel model(berlin);
    const CaptureCoverage::Gap gap{at(12, 9), at(12, 9, 30), CaptureGapReason::paused};
    model.updateSummaries({summary("s2", at(12, 10)), summary("s1", at(12, 8)), summary("s2", at(12, 11))}, at(12, 12),
                          {event("m1", at(12, 9, 45)), event("m1", at(12, 9, 50)),
                           event("other-day", at(11, 23, 59)),
                           event("window", at(12, 9, 40), ActivityKind::windowChanged),
                           event("shot", at(12, 7), ActivityKind::appshot)},
                          {gap, {at(11, 22), at(12, 1), CaptureGapReason::sleep},
                           {at(12, 6), at(12, 6), CaptureGapReason::paused},
                           {at(12, 5), at(12, 4), CaptureGapReason::paused}},
                          false);
    const QString gapID = QStringLiteral("gap-") + TimelineRow::decimalText(gap.start) + QStringLiteral("-paused");
    EXPECT_EQ(ids(model), (QStringList{"summary-s2", "event-m1", gapID, "summary-s1", "event-shot"}));
    EXPECT_EQ(model.summaries().size(), 2);
    EXPECT_EQ(model.moments().size(), 2);
    EXPECT_EQ(model.moments().first().occurredAt, at(12, 9, 45)); // the first of an id wins
    EXPECT_EQ(model.gaps().size(), 1);
}

TEST(TimelineRowModel, OrdersRowsNewestFirstWithEachModesTieBreak)
{
    struct Case {
        const char* name;
        bool raw;
        QList<TimelineSummary> summaries;
        QList<ActivityEvent> events;
        QList<CaptureCoverage::Gap> gaps;
        QStringList expected;
    };
    const Instant noon = at(12, 12);
    const QString noonGap = QStringLiteral("gap-") + TimelineRow::decimalText(noon) + QStringLiteral("-stopped");
    const QList<Case> cases{
        {"summaries alone keep the given order", false, {summary("a", at(12, 8)), summary("b", at(12, 10))}, {}, {},
         {"summary-a", "summary-b"}},
        {"a gap sorts the whole list", false, {summary("a", at(12, 8)), summary("b", at(12, 10))}, {},
         {{at(12, 9), at(12, 9, 20), CaptureGapReason::stopped}},
         {"summary-b", "gap-" + TimelineRow::decimalText(at(12, 9)) + "-stopped", "summary-a"}},
        {"same instant: event, gap, summary", false, {summary("s", noon)}, {event("e", noon)},
         {{noon, noon + 60, CaptureGapReason::stopped}}, {"event-e", noonGap, "summary-s"}},
        {"raw: an event and a gap at one instant keep their input order", true, {},
         {event("z", noon), event("y", noon - 60)}, {{noon, noon + 60, CaptureGapReason::stopped}},
         {"event-z", noonGap, "event-y"}},
        {"raw without gaps keeps the given order", true, {}, {event("old", at(12, 1)), event("new", at(12, 2))}, {},
         {"event-old", "event-new"}},
    };
    for (const Case& c : cases) {
        TimelineRowModel model(berlin);
        if (c.raw)
            model.updateEvents(c.events, c.gaps, false);
        else
            model.updateSummaries(c.summaries, noon, c.events, c.gaps, false);
        EXPECT_EQ(ids(model), c.expected) << c.name;
    }
}

TEST(TimelineRowModel, RawModeKeepsTheFirstTwoHundredDistinctEventsAndEveryGap)
{
    QList<ActivityEvent> events;
    for (int i = 0; i < 250; ++i)
        events.append(event(QString::number(i), at(12, 20) - i));
    QList<ActivityEvent> withDuplicates = events;
    withDuplicates.insert(5, event("3", at(1, 1)));
    withDuplicates.insert(9, event("7", at(1, 1)));

    TimelineRowModel model(berlin);
    model.updateEvents(events, {}, false);
    ASSERT_EQ(model.events().size(), 200);
    EXPECT_EQ(model.events().last().id, "199");

    model.updateEvents(withDuplicates, {}, false);
    ASSERT_EQ(model.events().size(), 200);
    EXPECT_EQ(model.events()[3].occurredAt, at(12, 20) - 3); // the first of an id wins
    EXPECT_EQ(model.events().last().id, "199");

    // Raw gaps are not filtered, but rows stay unique by id.
    const CaptureCoverage::Gap backwards{at(12, 5), at(12, 4), CaptureGapReason::quit};
    model.updateEvents({}, {backwards, backwards, {at(3, 1), at(3, 2), CaptureGapReason::sleep}}, false);
    EXPECT_EQ(model.gaps().size(), 3);
    EXPECT_EQ(model.rows().size(), 2);
}

TEST(TimelineRowModel, DayAndModeChangesResetAndRecordTheDirection)
{
    using Direction = TimelineRowModel::DayDirection;
    TimelineRowModel model(berlin);
    struct Step {
        const char* name;
        std::function<TimelineRowModel::Change()> run;
        bool reset;
        std::optional<Direction> direction;
    };
    const QList<Step> steps{
        {"the first summary day resets without a direction",
         [&] { return model.updateSummaries({}, at(12, 9), {}, {}, false); }, true, std::nullopt},
        {"the same day again is a diff", [&] { return model.updateSummaries({}, at(12, 22), {}, {}, false); }, false,
         std::nullopt},
        {"the next day goes forward", [&] { return model.updateSummaries({}, at(13, 1), {}, {}, false); }, true,
         Direction::forward},
        {"a pending direction is kept", [&] { return model.updateSummaries({}, at(10, 1), {}, {}, false); }, true,
         Direction::forward},
        {"raw mode after summary mode resets", [&] { return model.updateEvents({}, {}, false); }, true,
         Direction::forward},
        {"raw mode again only resets when asked", [&] { return model.updateEvents({}, {}, false); }, false,
         Direction::forward},
        {"raw mode with reset", [&] { return model.updateEvents({}, {}, true); }, true, Direction::forward},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.run().reset, step.reset) << step.name;
        EXPECT_EQ(model.pendingDayDirection(), step.direction) << step.name;
    }
    EXPECT_EQ(model.takePendingDayDirection(), Direction::forward);
    model.updateSummaries({}, at(12, 9), {}, {}, false);
    model.updateSummaries({}, at(11, 23, 59), {}, {}, false);
    EXPECT_EQ(model.pendingDayDirection(), Direction::backward);
}

TEST(TimelineRowModel, GapRowIDsWriteTheStartAsTheShortestRoundTripDecimal)
{
    const QList<std::pair<double, const char*>> cases{
        {1700000000, "1700000000.0"}, {1700000000.25, "1700000000.25"}, {0.1, "0.1"}, {0, "0.0"},
        {1747044000.123456, "1747044000.123456"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(TimelineRow::decimalText(value), QString::fromLatin1(text));
    EXPECT_EQ(TimelineRow::gap({1700000000, 1700000060, CaptureGapReason::displayAsleep}).id(),
              "gap-1700000000.0-displayAsleep");
}
