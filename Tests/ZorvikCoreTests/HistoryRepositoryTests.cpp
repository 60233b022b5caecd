#include "ActivityStoreTestSupport.h"
#include "HistoryRepository.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace zorvik {
namespace {

using test::storeEvent;

class HistoryRepositoryTest : public ::testing::Test {
protected:
    QString databasePath() const { return home.path() + "/Zorvik/activity.sqlite"; }
    QUrl databaseURL() const { return QUrl::fromLocalFile(databasePath()); }

    test::TemporaryHome home;
    DayCalendar calendar { QStringLiteral("Europe/Berlin") };
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(HistoryRepositoryTest, LoadsADaylightSavingDayWithTheCoverageOfItsTwentyThreeHours)
{
    const Instant dayStart = calendar.startOfDay(2026, 3, 29);
    const Instant nextDay = calendar.startOfDay(2026, 3, 30);
    ASSERT_EQ(nextDay - dayStart, 23 * 3600.0);
    {
        ActivityStore store(databaseURL(), ActivityStore::AccessMode::readWrite);
        store.append(storeEvent("BEFORE", dayStart - 1));
        store.append(storeEvent("EARLY", calendar.instant(2026, 3, 29, 1, 30)));
        store.append(storeEvent("MOMENT", calendar.instant(2026, 3, 29, 11), ActivityKind::moment));
        store.append(storeEvent("LATE", nextDay - 1));
        store.append(storeEvent("AFTER", nextDay));
        store.beginCaptureSpan(dayStart);
        store.endCaptureSpan(calendar.instant(2026, 3, 29, 10), CaptureGapReason::paused);
        store.beginCaptureSpan(calendar.instant(2026, 3, 29, 12));
        store.endCaptureSpan(calendar.instant(2026, 3, 29, 20), CaptureGapReason::quit);
    }
    clock->set(calendar.instant(2026, 3, 30, 12));

    // No prepare first: the load opens the store itself.
    HistoryRepository repository(databaseURL(), clock);
    for (const Instant date : { dayStart, calendar.instant(2026, 3, 29, 3, 30), nextDay - 0.5 }) {
        SCOPED_TRACE(date);
        const DayHistorySnapshot snapshot = repository.loadDay(date, calendar, 200);
        EXPECT_EQ(snapshot.day, dayStart);
        QStringList ids;
        for (const ActivityEvent& event : snapshot.events)
            ids.append(event.id);
        EXPECT_EQ(ids, QStringList({ "LATE", "MOMENT", "EARLY" }));
        ASSERT_EQ(snapshot.moments.size(), 1);
        EXPECT_EQ(snapshot.moments.first().id, "MOMENT");
        EXPECT_TRUE(snapshot.appshots.isEmpty());

        ASSERT_TRUE(snapshot.captureCoverage.has_value());
        const QList<CaptureCoverage::Gap> expected {
            { calendar.instant(2026, 3, 29, 10), calendar.instant(2026, 3, 29, 12), CaptureGapReason::paused },
            { calendar.instant(2026, 3, 29, 20), dayStart + 23 * 3600.0, CaptureGapReason::quit },
        };
        EXPECT_EQ(snapshot.captureCoverage->gaps, expected);
        EXPECT_FALSE(snapshot.captureCoverage->gapsTruncated);
    }

    // Coverage is computed with the current time: nothing after "now" is a gap.
    clock->set(calendar.instant(2026, 3, 29, 11));
    const DayHistorySnapshot morning = repository.loadDay(dayStart, calendar, 200);
    ASSERT_TRUE(morning.captureCoverage.has_value());
    ASSERT_EQ(morning.captureCoverage->gaps.size(), 1);
    EXPECT_EQ(morning.captureCoverage->gaps.first().end, calendar.instant(2026, 3, 29, 11));
}

TEST_F(HistoryRepositoryTest, AFailedOpenIsTriedAgainOnTheNextCall)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
    };
    const QList<Case> cases {
        { "a folder in place of the file", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); } },
        { "a file that is no database",
          [](const QString& path) {
              QDir().mkpath(QFileInfo(path).path());
              QFile file(path);
              ASSERT_TRUE(file.open(QIODevice::WriteOnly));
              file.write(QByteArray(8192, 'x'));
          } },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        QDir(home.path() + "/Zorvik").removeRecursively();
        item.spoil(databasePath());
        HistoryRepository repository(databaseURL(), clock);
        EXPECT_THROW(repository.loadDay(clock->now(), calendar, 10), ActivityStoreError);
        EXPECT_THROW(repository.searchHistory("x", std::nullopt, 10), ActivityStoreError);

        // Repaired: the next call opens the store and keeps it.
        QFileInfo(databasePath()).isDir() ? void(QDir(databasePath()).removeRecursively())
                                          : void(QFile::remove(databasePath()));
        const DayHistorySnapshot snapshot = repository.loadDay(clock->now(), calendar, 10);
        EXPECT_TRUE(snapshot.events.isEmpty());
        std::shared_ptr<ActivityStore> first = repository.prepare(std::nullopt);
        EXPECT_EQ(repository.prepare(std::nullopt), first);
    }
}

TEST_F(HistoryRepositoryTest, PrepareSweepsOrphanedImagesOnEveryCallAndPrunesWhenAsked)
{
    HistoryRepository repository(databaseURL(), clock);
    std::shared_ptr<ActivityStore> store = repository.prepare(std::nullopt);
    store->append(storeEvent("OLD", 1000));
    store->append(storeEvent("NEW", 5000));
    const QString orphan = store->appshotDirectory().toLocalFile() + "/ORPHAN.jpg";

    for (int round = 0; round < 2; ++round) {
        QDir().mkpath(QFileInfo(orphan).path());
        QFile file(orphan);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_EQ(repository.prepare(std::nullopt), store);
        EXPECT_FALSE(QFile::exists(orphan)) << "round " << round;
    }
    EXPECT_TRUE(store->event("OLD").has_value());

    repository.prepare(Instant(2000));
    EXPECT_FALSE(store->event("OLD").has_value());
    EXPECT_TRUE(store->event("NEW").has_value());
}

TEST_F(HistoryRepositoryTest, SearchesAllHistoryIncludingCapturedText)
{
    HistoryRepository repository(databaseURL(), clock);
    std::shared_ptr<ActivityStore> store = repository.prepare(std::nullopt);
    store->append(test::contentEvent("CONTENT", 2000, "the quarterly report draft"));
    store->append(storeEvent("ANCIENT", -1e10));
    store->append(storeEvent("OTHER", 3000));

    const ActivityPage found = repository.searchHistory("  quarterly ", std::nullopt, 10);
    ASSERT_EQ(found.events().size(), 1);
    EXPECT_EQ(found.events().first().id, "CONTENT");

    const ActivityPage first = repository.searchHistory("notes", std::nullopt, 2);
    ASSERT_EQ(first.events().size(), 2);
    ASSERT_TRUE(first.nextCursor().has_value());
    const ActivityPage second = repository.searchHistory("notes", first.nextCursor(), 2);
    ASSERT_EQ(second.events().size(), 1);
    EXPECT_EQ(second.events().first().id, "ANCIENT");

    const std::optional<ActivityStoreError> error = test::storeError(
        [&] { repository.searchHistory("another query", first.nextCursor(), 2); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ActivityStoreError::Case::invalidCursor);
}

TEST_F(HistoryRepositoryTest, ACancelledCallFailsBeforeTouchingTheStore)
{
    HistoryRepository repository(databaseURL(), clock);
    CancellationToken token;
    token.cancel();
    EXPECT_THROW(repository.loadDay(clock->now(), calendar, 10, token), CancellationError);
    EXPECT_THROW(repository.prepare(std::nullopt, token), CancellationError);
    EXPECT_THROW(repository.searchHistory("x", std::nullopt, 10, token), CancellationError);
    EXPECT_THROW(repository.latestContentEvents(10, token), CancellationError);
    EXPECT_FALSE(QFile::exists(databasePath()));
}

TEST_F(HistoryRepositoryTest, AsynchronousCallsAnswerOnTheOwnersThreadAndSkipAGoneOwner)
{
    HistoryRepository repository(databaseURL(), clock);
    std::shared_ptr<ActivityStore> store = repository.prepare(std::nullopt);
    store->append(test::contentEvent("CONTENT", clock->now() - 10, "draft"));

    bool goneOwnerAnswered = false;
    auto gone = std::make_unique<QObject>();
    repository.loadDay(clock->now(), calendar, 10, CancellationToken(), gone.get(),
                       [&](const AsyncResult<DayHistorySnapshot>&) { goneOwnerAnswered = true; });
    gone.reset();

    QObject owner;
    std::optional<AsyncResult<QHash<QString, ActivityEvent>>> latest;
    QThread* answeredOn = nullptr;
    repository.latestContentEvents(10, CancellationToken(), &owner,
                                   [&](const AsyncResult<QHash<QString, ActivityEvent>>& result) {
                                       answeredOn = QThread::currentThread();
                                       latest = result;
                                   });
    ASSERT_TRUE(test::waitUntil([&] { return latest.has_value(); }));
    EXPECT_EQ(answeredOn, owner.thread());
    EXPECT_FALSE(goneOwnerAnswered);
    ASSERT_TRUE(latest->succeeded());
    EXPECT_EQ(latest->value().value("org.gnome.TextEditor").id, "CONTENT");

    std::optional<AsyncResult<ActivityPage>> page;
    repository.searchHistory("x", QStringLiteral("not a cursor"), 10, CancellationToken(), &owner,
                             [&](const AsyncResult<ActivityPage>& result) { page = result; });
    ASSERT_TRUE(test::waitUntil([&] { return page.has_value(); }));
    EXPECT_THROW(page->get(), ActivityStoreError);
}

} // namespace
} // namespace zorvik
