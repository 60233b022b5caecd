#include "ActivityStoreTestSupport.h"
#include "DayHistoryState.h"
#include "HistoryFakes.h"
#include "HistoryNotifications.h"
#include "ManualScheduler.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace zorvik {
namespace {

using test::FakeDayLoader;

DayHistorySnapshot snapshotOf(Instant day, const QString& id)
{
    DayHistorySnapshot snapshot;
    snapshot.day = day;
    snapshot.events = { test::storeEvent(id, day + 60) };
    return snapshot;
}

class DayHistoryStateTest : public ::testing::Test {
protected:
    std::unique_ptr<DayHistoryState> makeState(double refreshInterval = 0.2)
    {
        auto state = std::make_unique<DayHistoryState>(loader, dayA + 3600, calendar, 200, refreshInterval, log,
                                                       scheduler, clock);
        QObject::connect(state.get(), &DayHistoryState::changed, [this] { ++changes; });
        return state;
    }

    /// The records written so far.
    QList<DiagnosticRecord> records()
    {
        log.flushSynchronously();
        QList<DiagnosticRecord> result;
        QFile file(logFolder.path() + "/diagnostics.0.jsonl");
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                result.append(DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object()));
        return result;
    }

    DayCalendar calendar { QStringLiteral("Europe/Berlin") };
    Instant dayA = calendar.startOfDay(2026, 3, 28);
    Instant dayB = calendar.startOfDay(2026, 3, 29);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    std::shared_ptr<FakeDayLoader> loader = std::make_shared<FakeDayLoader>();
    QTemporaryDir logFolder;
    DiagnosticLog log { logFolder.path(), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system() };
    int changes = 0;
};

TEST_F(DayHistoryStateTest, ALateResultForADayThatWasLeftIsNeverShown)
{
    for (const bool oldFirst : { true, false }) {
        SCOPED_TRACE(oldFirst ? "old result first" : "old result last");
        loader->calls.clear();
        auto state = makeState();
        EXPECT_EQ(state->selectedDate(), dayA);
        state->refresh();
        state->selectDay(dayB + 7200);
        ASSERT_EQ(loader->calls.size(), 2u);
        EXPECT_EQ(loader->calls[0].date, dayA);
        EXPECT_EQ(loader->calls[1].date, dayB);
        EXPECT_TRUE(loader->calls[0].cancellation.isCancelled());

        if (oldFirst) {
            loader->calls[0].succeed(snapshotOf(dayA, "A"));
            EXPECT_FALSE(state->snapshot().has_value());
            EXPECT_TRUE(state->isLoading());
            loader->calls[1].succeed(snapshotOf(dayB, "B"));
        } else {
            loader->calls[1].succeed(snapshotOf(dayB, "B"));
            loader->calls[0].succeed(snapshotOf(dayA, "A"));
        }
        ASSERT_TRUE(state->snapshot().has_value());
        EXPECT_EQ(state->snapshot()->events.first().id, "B");
        EXPECT_EQ(state->selectedDate(), dayB);
        EXPECT_FALSE(state->isLoading());
    }
}

TEST_F(DayHistoryStateTest, SelectingTheShownDayAgainLoadsOnlyWhenNothingIsShown)
{
    auto state = makeState();
    state->selectDay(dayA + 10); // same day, nothing shown, nothing loading
    ASSERT_EQ(loader->calls.size(), 1u);
    loader->calls[0].fail(ActivityStoreError::database("read day", 10));
    EXPECT_EQ(state->errorMessage(), "History could not be loaded. Please try again.");

    state->selectDay(dayA + 20); // still nothing shown: loads again
    ASSERT_EQ(loader->calls.size(), 2u);
    loader->calls[1].succeed(snapshotOf(dayA, "A"));
    EXPECT_FALSE(state->errorMessage().has_value());

    const int before = changes;
    state->selectDay(dayA + 80000);
    EXPECT_EQ(loader->calls.size(), 2u);
    EXPECT_EQ(changes, before);

    // A failed reload keeps what is shown and sets the message.
    state->refresh();
    loader->calls[2].fail(ActivityStoreError::database("read day", 10));
    ASSERT_TRUE(state->snapshot().has_value());
    EXPECT_EQ(state->snapshot()->events.first().id, "A");
    EXPECT_TRUE(state->errorMessage().has_value());
}

TEST_F(DayHistoryStateTest, HistoryChangeNoticesCoalesceIntoOneReload)
{
    auto state = makeState();
    state->setObservesHistoryNotifications(true);
    state->refresh();
    loader->calls[0].succeed(snapshotOf(dayA, "A"));

    // Ten notices within the refresh interval: one load, after the interval.
    for (int i = 0; i < 10; ++i) {
        HistoryNotifications::post();
        QCoreApplication::processEvents();
        scheduler->advance(0.015);
    }
    EXPECT_EQ(loader->calls.size(), 1u);
    scheduler->advance(0.2 - 0.15 - 0.001);
    EXPECT_EQ(loader->calls.size(), 1u);
    scheduler->advance(0.002);
    ASSERT_EQ(loader->calls.size(), 2u);
    scheduler->advance(5);
    EXPECT_EQ(loader->calls.size(), 2u);

    // Notices during a load: one further load, one interval after it ends.
    const int before = changes;
    for (int i = 0; i < 10; ++i)
        state->historyDidChange();
    state->refresh(); // no second job, no change
    EXPECT_EQ(changes, before);
    loader->calls[1].succeed(snapshotOf(dayA, "A2"));
    scheduler->advance(0.19);
    EXPECT_EQ(loader->calls.size(), 2u);
    scheduler->advance(0.02);
    EXPECT_EQ(loader->calls.size(), 3u);

    state->setObservesHistoryNotifications(false);
    loader->calls[2].succeed(snapshotOf(dayA, "A3"));
    HistoryNotifications::post();
    QCoreApplication::processEvents();
    scheduler->advance(1);
    EXPECT_EQ(loader->calls.size(), 3u);
}

TEST_F(DayHistoryStateTest, ANegativeRefreshIntervalReloadsWithoutWaiting)
{
    auto state = makeState(-3);
    state->historyDidChange();
    EXPECT_EQ(loader->calls.size(), 0u);
    scheduler->advance(0);
    EXPECT_EQ(loader->calls.size(), 1u);
}

TEST_F(DayHistoryStateTest, CancelSignalsOnlyWhenALoadWasRunning)
{
    auto state = makeState();
    state->cancel();
    EXPECT_EQ(changes, 0);

    state->refresh();
    state->historyDidChange();
    const int before = changes;
    state->cancel();
    EXPECT_EQ(changes, before + 1);
    EXPECT_FALSE(state->isLoading());
    EXPECT_FALSE(state->errorMessage().has_value());
    EXPECT_TRUE(loader->calls[0].cancellation.isCancelled());

    // The cancelled result changes nothing, and the pending notice is gone.
    loader->calls[0].succeed(snapshotOf(dayA, "A"));
    scheduler->advance(1);
    EXPECT_FALSE(state->snapshot().has_value());
    EXPECT_EQ(loader->calls.size(), 1u);

    // invalidate forgets what is shown and loads again.
    state->refresh();
    loader->calls[1].succeed(snapshotOf(dayA, "A"));
    state->invalidate();
    EXPECT_FALSE(state->snapshot().has_value());
    EXPECT_TRUE(state->isLoading());
    EXPECT_EQ(loader->calls.size(), 3u);
}

TEST_F(DayHistoryStateTest, RecordsSuccessesAtMostOncePerMinuteAndEveryFailure)
{
    auto state = makeState();
    state->refresh();
    clock->advance(0.25);
    loader->calls[0].succeed(snapshotOf(dayA, "A"));

    clock->advance(30);
    state->refresh();
    loader->calls[1].succeed(snapshotOf(dayA, "A"));

    clock->advance(5);
    state->refresh();
    loader->calls[2].fail(ActivityStoreError::database("read day", 10));

    state->refresh();
    state->cancel();
    loader->calls[3].succeed(snapshotOf(dayA, "A"));

    state->refresh();
    state.reset(); // released while loading

    const QList<DiagnosticRecord> written = records();
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(written[0].operation, DiagnosticOperation::historyLoad);
    EXPECT_EQ(written[0].outcome, DiagnosticOutcome::succeeded);
    EXPECT_EQ(written[0].durationMS, 250);
    EXPECT_EQ(written[0].count, 1);
    EXPECT_EQ(written[1].outcome, DiagnosticOutcome::failed);
    ASSERT_TRUE(written[1].failure.has_value());
    EXPECT_EQ(written[1].failure->kind, DiagnosticFailure::Kind::storage);
    EXPECT_EQ(written[2].outcome, DiagnosticOutcome::cancelled);
    EXPECT_EQ(written[3].outcome, DiagnosticOutcome::cancelled);
    EXPECT_NE(written[0].operationID, written[1].operationID);
}

TEST_F(DayHistoryStateTest, ADateWithoutADayIsSelectedUnchanged)
{
    const Instant infinite = std::numeric_limits<double>::infinity();
    EXPECT_EQ(DayHistoryState::dayStart(infinite, calendar), infinite);
    EXPECT_EQ(DayHistoryState::dayStart(dayB + 23 * 3600 - 1, calendar), dayB);
    auto state = makeState();
    state->selectDay(infinite);
    EXPECT_EQ(state->selectedDate(), infinite);
    ASSERT_EQ(loader->calls.size(), 1u);
    EXPECT_EQ(loader->calls[0].date, infinite);
}

} // namespace
} // namespace zorvik
