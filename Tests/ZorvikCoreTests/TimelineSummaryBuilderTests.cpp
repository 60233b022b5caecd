#include "DayCalendar.h"
#include "Json.h"
#include "TimelineSummaryBuilder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

using namespace zorvik;

namespace {

ActivityEvent event(const QString& id, Instant at, const QString& app, std::optional<QString> title = std::nullopt)
{
    ActivityEvent e;
    e.id = id;
    e.occurredAt = at;
    e.kind = ActivityKind::windowChanged;
    e.context = ActivityContext { QStringLiteral("org.example.") + app, app, title, std::nullopt };
    return e;
}

struct Expected {
    QString id;
    Instant startedAt;
    Instant endedAt;
    bool isInProgress;
    QStringList sourceEventIDs;
};

void expectSummaries(const QList<TimelineSummary>& actual, const QList<Expected>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected.at(i).id.toStdString());
        EXPECT_EQ(actual.at(i).id, expected.at(i).id);
        EXPECT_EQ(actual.at(i).startedAt, expected.at(i).startedAt);
        EXPECT_EQ(actual.at(i).endedAt, expected.at(i).endedAt);
        EXPECT_EQ(actual.at(i).isInProgress, expected.at(i).isInProgress);
        EXPECT_EQ(actual.at(i).sourceEventIDs, expected.at(i).sourceEventIDs);
        EXPECT_EQ(actual.at(i).title, expected.at(i).isInProgress ? QStringLiteral("Recording this period")
                                                                  : QStringLiteral("Waiting for AI summary"));
        EXPECT_EQ(actual.at(i).body, expected.at(i).isInProgress
                      ? QStringLiteral("Your activity will be summarized when this period ends.")
                      : QStringLiteral("A short recap will appear here once the summary is ready."));
        EXPECT_EQ(actual.at(i).details, std::nullopt);
        EXPECT_EQ(actual.at(i).skillSuggestion, std::nullopt);
    }
}

// The number of boundaries from the start of the day to its end, and the last period's start.
std::pair<int, Instant> walkPeriods(const DayCalendar& calendar, Instant dayStart, qint64 minutes)
{
    const Instant dayEnd = calendar.startOfNextDay(dayStart);
    int periods = 0;
    Instant start = dayStart;
    Instant lastStart = dayStart;
    while (start < dayEnd) {
        lastStart = start;
        start = TimelineSummaryBuilder::nextBoundary(start, minutes, calendar);
        ++periods;
    }
    EXPECT_EQ(start, dayEnd);
    return { periods, lastStart };
}

} // namespace

TEST(TimelineSummaryBuilder, normalDayPeriodsNewestFirstWithInProgressFlag)
{
    const DayCalendar berlin(QStringLiteral("Europe/Berlin"));
    const Instant day = berlin.startOfDay(2026, 6, 15);
    ASSERT_EQ(day, 1781474400);
    const Instant now = berlin.instant(2026, 6, 15, 10, 15);
    const QList<ActivityEvent> events = {
        event("E9", now + 1, "Mail"),                              // after now
        event("E1", berlin.instant(2026, 6, 15, 10, 5), "Editor", "draft.md"),
        event("E3", berlin.instant(2026, 6, 15, 10, 0), "Browser"), // exactly on the boundary
        event("E2", berlin.instant(2026, 6, 15, 9, 40), "Editor"),
        event("E0", berlin.instant(2026, 6, 15, 10, 5), "Editor"),  // same instant as E1
        event("E4", now, "Editor"),                                 // exactly now
        event("E5", day - 1, "Mail"),                               // the day before
        event("E6", berlin.startOfNextDay(day), "Mail"),            // the next day
    };

    const QList<TimelineSummary> summaries = TimelineSummaryBuilder::summaries(events, now, 30, now, berlin);
    expectSummaries(summaries, {
                                   { "1781510400-1800", 1781510400, 1781512200, true, { "E3", "E0", "E1", "E4" } },
                                   { "1781508600-1800", 1781508600, 1781510400, false, { "E2" } },
                               });
    // First event of each application, without its title.
    ASSERT_EQ(summaries.at(0).applications.size(), 2);
    EXPECT_EQ(summaries.at(0).applications.at(0).applicationName, QStringLiteral("Browser"));
    EXPECT_EQ(summaries.at(0).applications.at(1),
              (ActivityContext { "org.example.Editor", "Editor", std::nullopt, std::nullopt }));

    // A period whose end equals now has ended.
    const Instant half = berlin.instant(2026, 6, 15, 10, 30);
    EXPECT_FALSE(TimelineSummaryBuilder::summaries(events, day, 30, half, berlin).at(0).isInProgress);

    // Unsupported lengths behave as 30 minutes; the others give their own ids.
    for (const qint64 minutes : { 45, 0, -15, 30 })
        EXPECT_EQ(TimelineSummaryBuilder::summaries(events, now, minutes, now, berlin).at(0).id,
                  QStringLiteral("1781510400-1800"));
    EXPECT_EQ(TimelineSummaryBuilder::summaries(events, now, 120, now, berlin).at(0).id,
              QStringLiteral("1781510400-7200"));
    EXPECT_EQ(TimelineSummaryBuilder::summaries(events, now, 15, now, berlin).at(0).id,
              QStringLiteral("1781511300-900"));

    EXPECT_TRUE(TimelineSummaryBuilder::summaries({}, now, 30, now, berlin).isEmpty());
    EXPECT_TRUE(TimelineSummaryBuilder::summaries({ events.at(0), events.at(6) }, now, 30, now, berlin).isEmpty());

    EXPECT_EQ(TimelineSummaryBuilder::nextBoundary(berlin.instant(2026, 6, 15, 10, 0), 30, berlin),
              berlin.instant(2026, 6, 15, 10, 30));
    EXPECT_EQ(TimelineSummaryBuilder::nextBoundary(berlin.instant(2026, 6, 15, 23, 45), 120, berlin),
              berlin.startOfNextDay(day));
    EXPECT_EQ(walkPeriods(berlin, day, 60).first, 24);
}

TEST(TimelineSummaryBuilder, shortDaylightSavingDayKeepsElapsedSpacing)
{
    const DayCalendar berlin(QStringLiteral("Europe/Berlin"));
    const Instant day = berlin.startOfDay(2026, 3, 29); // 23 hours
    ASSERT_EQ(day, 1774738800);
    const Instant end = berlin.startOfNextDay(day);
    ASSERT_EQ(end - day, 23 * 3600);
    const Instant now = end - 60; // 23:59 CEST
    const QList<ActivityEvent> events = {
        event("A", day + 1800, "Editor"),                                // 00:30 CET
        event("B", berlin.instant(2026, 3, 29, 3, 30), "Editor"),         // 03:30 CEST = 2.5 h elapsed
        event("C", day + 22 * 3600 + 1, "Editor"),                       // 23:00:01 CEST, the last period
    };
    expectSummaries(TimelineSummaryBuilder::summaries(events, day + 5, 120, now, berlin),
                    {
                        { "1774818000-7200", 1774818000, end, true, { "C" } },
                        { "1774746000-7200", 1774746000, 1774753200, false, { "B" } },
                        { "1774738800-7200", 1774738800, 1774746000, false, { "A" } },
                    });
    // The second period starts at 03:00 local time, an odd hour.
    EXPECT_EQ(berlin.components(1774746000).hour, 3);
    const auto [periods, lastStart] = walkPeriods(berlin, day, 120);
    EXPECT_EQ(periods, 12);
    EXPECT_EQ(lastStart, day + 22 * 3600);
    // The last period is one hour long and ends after now.
    EXPECT_FALSE(TimelineSummaryBuilder::summaries(events, day, 120, end, berlin).at(0).isInProgress);
}

TEST(TimelineSummaryBuilder, longDaylightSavingDayHasTwentyFiveHours)
{
    const DayCalendar berlin(QStringLiteral("Europe/Berlin"));
    const Instant day = berlin.startOfDay(2026, 10, 25); // 25 hours
    ASSERT_EQ(day, 1792879200);
    const Instant end = berlin.startOfNextDay(day);
    ASSERT_EQ(end - day, 25 * 3600);
    const Instant now = end + 3600;
    // 02:30 occurs twice: once in summer time and once an hour later in winter time.
    const QList<ActivityEvent> events = {
        event("first-0230", day + 2.5 * 3600, "Editor"),
        event("second-0230", day + 3.5 * 3600, "Editor"),
        event("last", end - 60, "Editor"),
    };
    EXPECT_EQ(berlin.components(day + 2.5 * 3600).hour, 2);
    EXPECT_EQ(berlin.components(day + 3.5 * 3600).hour, 2);
    expectSummaries(TimelineSummaryBuilder::summaries(events, end - 1, 60, now, berlin),
                    {
                        { "1792965600-3600", 1792965600, end, false, { "last" } },
                        { "1792890000-3600", 1792890000, 1792893600, false, { "second-0230" } },
                        { "1792886400-3600", 1792886400, 1792890000, false, { "first-0230" } },
                    });
    const auto [periods, lastStart] = walkPeriods(berlin, day, 60);
    EXPECT_EQ(periods, 25);
    EXPECT_EQ(lastStart, day + 24 * 3600);
    EXPECT_EQ(TimelineSummaryBuilder::nextBoundary(day + 24 * 3600, 60, berlin), end);
}

TEST(TimelineSummaryBuilder, hourlyEventCountsTakeTheDayAndAnOptionalEnd)
{
    const DayCalendar berlin(QStringLiteral("Europe/Berlin"));
    const Instant day = berlin.startOfDay(2026, 10, 25); // 25 hours: 02:00–03:00 comes twice
    const Instant end = berlin.startOfNextDay(day);
    const Instant noon = berlin.instant(2026, 10, 25, 12, 0);
    const QList<ActivityEvent> events = {
        event("before", day - 1, "Editor"),
        event("midnight", day, "Editor"),
        event("first-0230", day + 2.5 * 3600, "Editor"),
        event("second-0230", day + 3.5 * 3600, "Editor"),
        event("noon", noon, "Editor"),
        event("late", end - 1, "Editor"),
        event("next-day", end, "Editor"),
        event("unset", std::nan(""), "Editor"),
    };
    struct Case {
        const char* name;
        std::optional<Instant> until;
        QList<std::pair<int, int>> hours; // every other hour counts 0
    };
    const QList<Case> cases = {
        { "the whole day", std::nullopt, { { 0, 1 }, { 2, 2 }, { 12, 1 }, { 23, 1 } } },
        { "up to noon, noon included", noon, { { 0, 1 }, { 2, 2 }, { 12, 1 } } },
        { "up to just before noon", noon - 1, { { 0, 1 }, { 2, 2 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> expected(24, 0);
        for (const auto& [hour, count] : c.hours)
            expected[hour] = count;
        // Any instant of the day names it.
        EXPECT_EQ(TimelineSummaryBuilder::hourlyEventCounts(events, day + 5 * 3600, berlin, c.until), expected);
    }
}

TEST(TimelineSummary, jsonRoundTripsAndOmitsAbsentOptionals)
{
    QFile file(QStringLiteral(ZORVIK_FIXTURES_DIR "/AI/timeline-summary.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject full = Json::parseObject(file.readAll());
    const TimelineSummary summary = TimelineSummary::fromJson(full);
    EXPECT_EQ(summary.startedAt, 1781510400);
    ASSERT_TRUE(summary.skillSuggestion);
    EXPECT_EQ(summary.skillSuggestion->name, QStringLiteral("invoice-export"));
    ASSERT_EQ(summary.applications.size(), 2);
    EXPECT_EQ(summary.applications.at(1).source, std::nullopt);
    EXPECT_EQ(summary.toJson(), full);

    QFile placeholderFile(QStringLiteral(ZORVIK_FIXTURES_DIR "/AI/timeline-summary-placeholder.json"));
    ASSERT_TRUE(placeholderFile.open(QIODevice::ReadOnly));
    const QJsonObject bare = Json::parseObject(placeholderFile.readAll());
    const TimelineSummary placeholder = TimelineSummary::fromJson(bare);
    EXPECT_EQ(placeholder, (TimelineSummary { "1781510400-1800", 1781510400, 1781512200, "Waiting for AI summary",
                                              "A short recap will appear here once the summary is ready.", {},
                                              { "E5" }, false }));
    EXPECT_EQ(placeholder.toJson(), bare);

    for (const QString key : { "id", "startedAt", "endedAt", "title", "body", "applications", "sourceEventIDs",
                               "isInProgress" }) {
        QJsonObject missing = full;
        missing.remove(key);
        EXPECT_THROW(TimelineSummary::fromJson(missing), JsonDecodeError) << key.toStdString();
    }
}
