#include "ActivityServiceTestSupport.h"

#include "AI/AIService.h"
#include "Recaps/TimelineSummaryService.h"
#include "Platform/WallClockChanges.h"

#include "AIError.h"
#include "AIResultStore.h"
#include "ActivityStore.h"
#include "DailyReview.h"
#include "HistoryAnswer.h"
#include "TimelineSummaryBuilder.h"
#include "Fakes/MemoryCredentials.h"

#include <QMap>
#include <QMutex>
#include <QSignalSpy>

#include <atomic>

namespace zorvik::test {
namespace {

/// Writes a recap named after the period; scripted failures; may hold a call at a gate.
struct RecapScript {
    QMutex mutex;
    QList<Instant> asked;
    std::atomic<int> inFlight { 0 };
    std::atomic<int> mostInFlight { 0 };
    std::atomic<int> failuresLeft { 0 };
    std::atomic<bool> hold { false };
    std::function<void()> onCall;
};

class RecapEngine final : public ZorvikAIEngine {
public:
    explicit RecapEngine(std::shared_ptr<RecapScript> script) : m_script(std::move(script)) {}
    TimelineNarrative summarizeTimeline(const TimelineNarrativeInput& input, const CancellationToken& cancellation) override
    {
        {
            QMutexLocker lock(&m_script->mutex);
            m_script->asked.append(input.from);
        }
        const int now = ++m_script->inFlight;
        m_script->mostInFlight = std::max(m_script->mostInFlight.load(), now);
        while (m_script->hold.load() && !cancellation.isCancelled())
            QThread::msleep(2);
        --m_script->inFlight;
        if (m_script->failuresLeft.fetch_sub(1) > 0)
            throw AIError(AIError::Case::invalidResponse);
        TimelineNarrative narrative;
        narrative.title = QStringLiteral("Recap %1").arg(qint64(input.from));
        narrative.body = QStringLiteral("What happened.");
        return narrative;
    }
    DailyReview review(const ReviewInput&, const AIProgress&, const CancellationToken&) override { return {}; }
    HistoryAnswer answer(const QString&, AIHistoryQuerying&, const QString&, const AIProgress&,
                         const CancellationToken&) override
    {
        return {};
    }

private:
    std::shared_ptr<RecapScript> m_script;
};

class TimelineSummaryServiceTest : public ActivityServiceTest {
protected:
    void SetUp() override
    {
        makeService();
        ai = makeConfiguredAI(credentials, [script = script] { return std::make_unique<RecapEngine>(script); });
    }

    void TearDown() override
    {
        script->hold = false;
        summaries.reset();
        ai.reset();
    }

    TimelineSummaryService& makeSummaries()
    {
        summaries = std::make_unique<TimelineSummaryService>(
            *service, *ai, defaults, TimelineSummaryService::Dependencies { clock, scheduler, calendar, &wallClock });
        QObject::connect(summaries.get(), &TimelineSummaryService::didChange, [this] { ++changes; });
        return *summaries;
    }

    Instant at(int hour, int minute, int day = 12) const { return calendar.instant(2026, 5, day, hour, minute); }

    /// Events every five minutes from 08:00 to 10:05.
    void storeMorning()
    {
        for (Instant t = at(8, 0); t <= at(10, 5); t += 300)
            service->store()->append(storeEvent(QStringLiteral("e%1").arg(qint64(t)), t));
    }

    TimelineDaySnapshot timeline(Instant day)
    {
        std::optional<AsyncResult<TimelineDaySnapshot>> result;
        summaries->timeline(day, [&result](AsyncResult<TimelineDaySnapshot> r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }));
        return result ? result->get() : TimelineDaySnapshot {};
    }

    QStringList titles(Instant day)
    {
        QStringList result;
        for (const TimelineSummary& summary : timeline(day).summaries)
            result.append(summary.title);
        return result;
    }

    /// Lets every queued generation finish.
    // GCC 12 warns wrongly about an atomic read through the shared script
    // (GCC bug 104475, -Wstringop-overflow on atomics in allocated objects).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    bool drained(qsizetype asked)
    {
        auto* const shared = script.get();
        return waitUntil([shared, asked] {
            QMutexLocker lock(&shared->mutex);
            return shared->asked.size() >= asked && shared->inFlight.load() == 0;
        }) && waitUntil([] { return false; }, 100) == false;
    }
#pragma GCC diagnostic pop

    QList<Instant> asked()
    {
        QMutexLocker lock(&script->mutex);
        return script->asked;
    }

    /// Runs the debounced rebuild.
    void settleRefresh()
    {
        scheduler->advance(TimelineSummaryService::refreshDelay);
        waitUntil([] { return false; }, 100);
    }

    std::shared_ptr<MemoryCredentials> credentials = std::make_shared<MemoryCredentials>();
    std::shared_ptr<RecapScript> script = std::make_shared<RecapScript>();
    std::unique_ptr<AIService> ai;
    WallClockChanges wallClock;
    std::unique_ptr<TimelineSummaryService> summaries;
    int changes = 0;
};

TEST_F(TimelineSummaryServiceTest, WritesRecapsOneAtATimeInQueueOrderAndShowsThemOnTheNextAsk)
{
    storeMorning();
    clock->set(at(10, 7));
    makeSummaries();
    const TimelineDaySnapshot unstarted = timeline(clock->now());
    ASSERT_EQ(unstarted.summaries.size(), 5);
    EXPECT_TRUE(asked().isEmpty()) << "nothing is generated before start";

    summaries->start();
    EXPECT_EQ(summaries->nextScheduledAt(), at(10, 30));
    settleRefresh();
    ASSERT_TRUE(drained(4));
    EXPECT_EQ(script->mostInFlight, 1);
    QList<Instant> expected;
    for (const TimelineSummary& summary : unstarted.summaries)
        if (!summary.isInProgress)
            expected.append(summary.startedAt);
    EXPECT_EQ(asked(), expected);

    const TimelineDaySnapshot day = timeline(clock->now());
    for (const TimelineSummary& summary : day.summaries) {
        if (summary.isInProgress)
            EXPECT_EQ(summary.title, unstarted.summaries.front().title);
        else
            EXPECT_EQ(summary.title, QStringLiteral("Recap %1").arg(qint64(summary.startedAt)));
    }
    EXPECT_EQ(summaries->progress(), (TimelineSummaryService::Progress { 5, 5 }));
    const qint64 revision = service->store()->historyRevision();
    EXPECT_EQ(AIResultStore(resultsFolder()).loadTimeline(revision, clock->now()).size(), 4);

    // A new service (a relaunch) shows the saved recaps without asking again.
    summaries.reset();
    makeSummaries();
    EXPECT_EQ(titles(clock->now()).mid(1),
              (QStringList { QStringLiteral("Recap %1").arg(qint64(at(9, 30))), QStringLiteral("Recap %1").arg(qint64(at(9, 0))),
                             QStringLiteral("Recap %1").arg(qint64(at(8, 30))), QStringLiteral("Recap %1").arg(qint64(at(8, 0))) }));
    EXPECT_EQ(asked().size(), 4);
}

TEST_F(TimelineSummaryServiceTest, AFailedRecapWaitsForTheNextBoundary)
{
    service->store()->append(storeEvent(QStringLiteral("a"), at(9, 40)));
    clock->set(at(10, 5));
    script->failuresLeft = 1;
    makeSummaries().start();
    settleRefresh();
    ASSERT_TRUE(drained(1));
    EXPECT_EQ(titles(clock->now()), QStringList { "Summary unavailable" });
    scheduler->advance(20 * 60); // 10:25
    settleRefresh();
    EXPECT_EQ(asked().size(), 1) << "no retry within the interval";
    EXPECT_EQ(titles(clock->now()), QStringList { "Summary unavailable" });

    scheduler->advance(5 * 60); // 10:30, the boundary
    ASSERT_TRUE(drained(2));
    EXPECT_EQ(titles(clock->now()), QStringList { QStringLiteral("Recap %1").arg(qint64(at(9, 30))) });
    EXPECT_EQ(summaries->nextScheduledAt(), at(11, 0));
}

TEST_F(TimelineSummaryServiceTest, ABoundaryPassedInSleepIsReachedOnWaking)
{
    service->store()->append(storeEvent(QStringLiteral("a"), at(9, 40)));
    clock->set(at(10, 5));
    script->failuresLeft = 1;
    makeSummaries().start();
    settleRefresh();
    ASSERT_TRUE(drained(1));
    ASSERT_EQ(summaries->nextScheduledAt(), at(10, 30));

    // Asleep from 10:10 to 11:40: the wall clock moved on, the timer's clock did not.
    clock->set(at(11, 40));
    Q_EMIT wallClock.changed();
    ASSERT_TRUE(drained(2)) << "the boundary passed in sleep was not reached on waking";
    EXPECT_EQ(summaries->nextScheduledAt(), at(12, 0));

    // The clock set back an hour: the timer waits for the boundary after the new time.
    clock->set(at(10, 50));
    Q_EMIT wallClock.changed();
    EXPECT_EQ(summaries->nextScheduledAt(), at(11, 0));
}

TEST_F(TimelineSummaryServiceTest, ClearedResultsPauseQueueingUntilTheNextBoundary)
{
    service->store()->append(storeEvent(QStringLiteral("a"), at(9, 40)));
    clock->set(at(10, 5));
    makeSummaries().start();
    Q_EMIT ai->didClearResults();
    settleRefresh();
    timeline(clock->now());
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(asked().isEmpty());

    scheduler->advance(25 * 60);
    EXPECT_TRUE(drained(1)) << "queueing resumes at the boundary by itself";
}

TEST_F(TimelineSummaryServiceTest, ADeletionDuringGenerationDiscardsThatRecap)
{
    service->store()->append(storeEvent(QStringLiteral("a"), at(9, 40)));
    service->store()->append(storeEvent(QStringLiteral("b"), at(9, 45)));
    clock->set(at(10, 5));
    script->hold = true;
    makeSummaries().start();
    settleRefresh();
    ASSERT_TRUE(waitUntil([this] { return script->inFlight == 1; }));
    EXPECT_EQ(titles(clock->now()), QStringList { "Writing your summary…" });

    service->deleteEvent(service->store()->event(QStringLiteral("b")).value());
    settle();
    ASSERT_TRUE(waitUntil([this] { return service->store()->historyRevision() > 0; }));
    script->hold = false;
    settleRefresh();
    ASSERT_TRUE(drained(2));
    const QList<SavedTimelineNarrative> saved =
        AIResultStore(resultsFolder()).loadTimeline(service->store()->historyRevision(), clock->now());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.front().sourceEventIDs, QStringList { "a" });
}

TEST_F(TimelineSummaryServiceTest, AtMidnightTheDayThatEndedIsFinishedBeforeToday)
{
    service->store()->append(storeEvent(QStringLiteral("late"), at(23, 40)));
    clock->set(at(23, 50));
    makeSummaries().start();
    settleRefresh();
    EXPECT_TRUE(asked().isEmpty()) << "the last period is still in progress";
    scheduler->advance(10 * 60 + 5);
    ASSERT_TRUE(drained(1));
    EXPECT_EQ(asked(), QList<Instant> { at(23, 30) });
    EXPECT_EQ(summaries->nextScheduledAt(), at(0, 30, 13));
}

TEST_F(TimelineSummaryServiceTest, ABurstOfChangesCostsOneRebuildAndSettersPostOnlyRealChanges)
{
    clock->set(at(10, 5));
    makeSummaries().start();
    settleRefresh();
    changes = 0;
    for (int i = 0; i < 10; ++i)
        Q_EMIT ai->credentialsDidChange();
    EXPECT_EQ(changes, 10);
    scheduler->advance(0.2);
    EXPECT_EQ(changes, 10);
    settleRefresh();
    EXPECT_EQ(changes, 11) << "one rebuild for the burst";

    summaries->setInterval(60);
    EXPECT_EQ(summaries->intervalMinutes(), 60);
    EXPECT_EQ(summaries->nextScheduledAt(), at(11, 0));
    summaries->setInterval(45);
    EXPECT_EQ(summaries->intervalMinutes(), 30);
    EXPECT_EQ(defaults.number(TimelineSummaryService::intervalKey), 30);
    settleRefresh();
    changes = 0;
    summaries->setInterval(30);
    summaries->setAutomaticAIEnabled(true);
    EXPECT_EQ(changes, 0);

    service->store()->append(storeEvent(QStringLiteral("a"), at(9, 40)));
    summaries->setAutomaticAIEnabled(false);
    EXPECT_EQ(defaults.boolean(TimelineSummaryService::automaticKey), false);
    EXPECT_EQ(titles(clock->now()), QStringList { "AI summaries are paused" });
    EXPECT_EQ(summaries->progress(), (TimelineSummaryService::Progress { 1, 1 }));
    EXPECT_TRUE(asked().isEmpty());
}

TEST_F(TimelineSummaryServiceTest, WithoutAKeyFinishedPeriodsAskForSetUp)
{
    makeSummaries();
    EXPECT_TRUE(timeline(clock->now()).summaries.isEmpty());

    service->store()->append(storeEvent(QStringLiteral("a"), at(9, 40)));
    clock->set(at(10, 5));
    AIConfiguration keyless = ai->configuration();
    keyless.baseURL = QStringLiteral("https://other.example.com/v1");
    ai->saveConfiguration(keyless, std::nullopt);
    summaries->start();
    settleRefresh();
    EXPECT_EQ(titles(clock->now()), QStringList { "Set up AI summaries" });
    EXPECT_TRUE(asked().isEmpty());
}

} // namespace
} // namespace zorvik::test
