#include "ActivityStoreTestSupport.h"
#include "DayCalendar.h"

#include <cmath>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class ActivityStoreReading : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("activity.sqlite");
    ActivityStore store { QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite };
    DayCalendar calendar { "Europe/Berlin" };
};

QStringList ids(const QList<ActivityEvent>& events)
{
    QStringList result;
    for (const ActivityEvent& event : events)
        result.append(event.id);
    return result;
}

} // namespace

TEST_F(ActivityStoreReading, DayListsKeepToTheCalendarDayNewestFirst)
{
    // 31 March 2024 has 23 hours in Berlin.
    const Instant start = calendar.startOfDay(2024, 3, 31);
    const Instant next = calendar.startOfDay(2024, 4, 1);
    store.append(storeEvent("Before", start - 0.001));
    store.append(storeEvent("First", start));
    store.append(storeEvent("TieEarlierInsert", start + 3600));
    store.append(storeEvent("Moment", start + 3600, ActivityKind::moment));
    ActivityEvent shot = storeEvent("Shot", start + 7200, ActivityKind::appshot);
    shot.appshot = Appshot {};
    store.appendAppshot(shot, std::nullopt);
    store.append(storeEvent("Last", next - 0.001));
    store.append(storeEvent("NextDay", next));

    const Instant noon = calendar.instant(2024, 3, 31, 12);
    EXPECT_EQ(ids(store.events(noon, calendar, 100)),
              QStringList({ "Last", "Shot", "Moment", "TieEarlierInsert", "First" }));
    EXPECT_EQ(ids(store.events(noon, calendar, 100, ActivityKind::moment)), QStringList { "Moment" });
    EXPECT_EQ(store.events(noon, calendar, 0).size(), 1);
    EXPECT_EQ(store.events(noon, calendar, -5).size(), 1);

    const DayHistorySnapshot snapshot = store.dayHistory(noon, calendar, 2);
    EXPECT_EQ(snapshot.day, start);
    EXPECT_EQ(ids(snapshot.events), QStringList({ "Last", "Shot" }));
    EXPECT_EQ(ids(snapshot.moments), QStringList { "Moment" });
    EXPECT_EQ(ids(snapshot.appshots), QStringList { "Shot" });

    const DayHistorySnapshot empty = store.dayHistory(calendar.instant(2024, 5, 1, 8), calendar, 10);
    EXPECT_EQ(empty.day, calendar.startOfDay(2024, 5, 1));
    EXPECT_TRUE(empty.events.isEmpty() && empty.moments.isEmpty() && empty.appshots.isEmpty());
}

TEST_F(ActivityStoreReading, LimitsStopAtOneThousand)
{
    const Instant start = calendar.startOfDay(2024, 3, 5);
    for (int i = 0; i < 1001; ++i)
        store.append(storeEvent(QStringLiteral("E%1").arg(i), start + i));
    EXPECT_EQ(store.events(start, calendar, 5000).size(), 1000);
}

TEST_F(ActivityStoreReading, LatestEventIsStrictlyBeforeTheBoundAndTiesGoToTheGreatestID)
{
    store.append(storeEvent("b", 100, ActivityKind::moment));
    store.append(storeEvent("c", 100, ActivityKind::moment));
    store.append(storeEvent("a", 100, ActivityKind::moment));
    store.append(storeEvent("z", 100, ActivityKind::click));
    store.append(storeEvent("d", 200, ActivityKind::moment));
    EXPECT_EQ(store.latestEvent(ActivityKind::moment, 200)->id, "c");
    EXPECT_EQ(store.latestEvent(ActivityKind::moment, 200.5)->id, "d");
    EXPECT_FALSE(store.latestEvent(ActivityKind::moment, 100).has_value());
    EXPECT_FALSE(store.latestEvent(ActivityKind::submit, 1000).has_value());
}

TEST_F(ActivityStoreReading, LatestContentEventOfEachApplication)
{
    store.append(contentEvent("A1", 100, "one", "t", "app.a"));
    store.append(contentEvent("A2", 300, "two", "t", "app.a"));
    store.append(contentEvent("B1", 200, "three", "t", "app.b"));
    store.append(contentEvent("B2", 200, "four", "t", "app.b")); // same time, later insert wins
    store.append(contentEvent("C1", 50, "five", "t", "app.c"));
    store.append(storeEvent("AWindow", 400, ActivityKind::windowChanged, "app.a"));

    const QHash<QString, ActivityEvent> latest = store.latestContentEvents(10);
    ASSERT_EQ(latest.size(), 3);
    EXPECT_EQ(latest["app.a"].id, "A2");
    EXPECT_EQ(latest["app.b"].id, "B2");
    EXPECT_EQ(latest["app.c"].id, "C1");
    const QHash<QString, ActivityEvent> two = store.latestContentEvents(2);
    EXPECT_EQ(QSet<QString>(two.keyBegin(), two.keyEnd()), QSet<QString>({ "app.a", "app.b" }));
}

TEST_F(ActivityStoreReading, LookupsAndExistenceChecks)
{
    store.append(storeEvent("A", 100));
    store.append(storeEvent("B", 200));
    EXPECT_EQ(store.event("A")->occurredAt, 100);
    EXPECT_FALSE(store.event("missing").has_value());
    EXPECT_TRUE(store.containsAll({}));
    EXPECT_TRUE(store.containsAll({ "A", "B", "A" }));
    EXPECT_FALSE(store.containsAll({ "A", "missing" }));
    EXPECT_EQ(store.historyRevision(), 0);
}

TEST_F(ActivityStoreReading, BrokenPayloadsAndInvalidDatesFailTheRead)
{
    store.append(storeEvent("A", calendar.instant(2024, 3, 5, 10)));
    RawDatabase(path).exec("UPDATE activity_events SET payload = CAST('{\"id\":1}' AS BLOB) WHERE id = 'A'");
    for (const auto& read : std::vector<std::function<void()>> {
             [&] { store.event("A"); },
             [&] { store.events(calendar.instant(2024, 3, 5, 12), calendar, 10); },
             [&] { store.dayHistory(calendar.instant(2024, 3, 5, 12), calendar, 10); },
             [&] { store.latestEvent(ActivityKind::windowChanged, 2e9); },
         }) {
        const auto error = storeError(read);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::invalidPayload());
    }
    // The failed day snapshot left no read transaction open.
    store.append(storeEvent("B", 100));

    for (const auto& read : std::vector<std::function<void()>> {
             [&] { store.events(std::nan(""), calendar, 10); },
             [&] { store.dayHistory(INFINITY, calendar, 10); },
             [&] { store.latestEvent(ActivityKind::moment, std::nan("")); },
         }) {
        const auto error = storeError(read);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::invalidDate());
    }
}
