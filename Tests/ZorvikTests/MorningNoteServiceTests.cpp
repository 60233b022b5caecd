#include "ActivityServiceTestSupport.h"

#include "AI/AIService.h"
#include "Recaps/MorningNoteLoader.h"
#include "Recaps/MorningNoteService.h"
#include "Platform/WallClockChanges.h"

#include "AIError.h"
#include "AIResultStore.h"
#include "ActivityStore.h"
#include "DailyReview.h"
#include "HistoryAnswer.h"
#include "Fakes/MemoryCredentials.h"

#include <QMap>

#include <atomic>

namespace zorvik::test {
namespace {

struct NoteScript {
    std::atomic<int> calls { 0 };
    std::atomic<bool> fails { false };
};

class NoteEngine final : public ZorvikAIEngine {
public:
    explicit NoteEngine(std::shared_ptr<NoteScript> script) : m_script(std::move(script)) {}
    MorningNote morningNote(const MorningNoteInput& input, const CancellationToken&) override
    {
        ++m_script->calls;
        if (m_script->fails)
            throw AIError(AIError::Case::requestFailed);
        return MorningNote { QStringLiteral("Yesterday held %1 events.").arg(input.totalEventCount), {} };
    }
    DailyReview review(const ReviewInput&, const AIProgress&, const CancellationToken&) override { return {}; }
    HistoryAnswer answer(const QString&, AIHistoryQuerying&, const QString&, const AIProgress&,
                         const CancellationToken&) override
    {
        return {};
    }

private:
    std::shared_ptr<NoteScript> m_script;
};

class MorningNoteServiceTest : public ActivityServiceTest {
protected:
    void SetUp() override
    {
        makeService();
        ai = makeConfiguredAI(keys, [script = script] { return std::make_unique<NoteEngine>(script); });
    }

    void TearDown() override
    {
        notes.reset();
        ai.reset();
    }

    MorningNoteService& makeNotes()
    {
        notes.reset();
        notes = std::make_unique<MorningNoteService>(*service, *ai, defaults,
                                                     MorningNoteService::Dependencies { clock, scheduler, calendar,
                                                                                        &wallClock });
        return *notes;
    }

    Instant at(int day, int hour, int minute) const { return calendar.instant(2026, 5, day, hour, minute); }

    /// Starts (or refreshes) and waits for the run to end.
    void run()
    {
        if (notes->isStarted())
            notes->refresh();
        else
            notes->start();
        EXPECT_TRUE(waitUntil([this] { return !notes->isLoading(); }));
    }

    std::shared_ptr<MemoryCredentials> keys = std::make_shared<MemoryCredentials>();
    std::shared_ptr<NoteScript> script = std::make_shared<NoteScript>();
    std::unique_ptr<AIService> ai;
    WallClockChanges wallClock;
    std::unique_ptr<MorningNoteService> notes;
};

TEST_F(MorningNoteServiceTest, WaitsForSixAndArmsForMidnightLateInTheDay)
{
    service->store()->append(storeEvent(QStringLiteral("y"), at(11, 15, 0)));
    clock->set(at(12, 5, 59));
    makeNotes();
    run();
    EXPECT_TRUE(notes->isWaitingForMorning());
    EXPECT_EQ(notes->nextScheduledAt(), at(12, 6, 0));
    EXPECT_EQ(script->calls, 0);

    scheduler->advance(60);
    ASSERT_TRUE(waitUntil([this] { return notes->note().has_value(); }));
    EXPECT_FALSE(notes->isWaitingForMorning());
    EXPECT_EQ(notes->note()->note.text, QStringLiteral("Yesterday held 1 events."));
    EXPECT_EQ(notes->hasPreviousDayActivity(), true);
    EXPECT_EQ(script->calls, 1);

    // A relaunch the same day shows the saved note without a model call.
    makeNotes();
    run();
    ASSERT_TRUE(notes->note().has_value());
    EXPECT_EQ(script->calls, 1);

    clock->set(at(12, 23, 0));
    notes->refresh();
    EXPECT_EQ(notes->nextScheduledAt(), at(13, 0, 0));
    notes->stop();
    EXPECT_FALSE(notes->nextScheduledAt().has_value());
    EXPECT_TRUE(notes->note().has_value()) << "stop keeps the shown note";
}

TEST_F(MorningNoteServiceTest, WakingPastSixWritesTheNoteAtOnce)
{
    service->store()->append(storeEvent(QStringLiteral("y"), at(11, 15, 0)));
    clock->set(at(12, 1, 0));
    makeNotes();
    run();
    ASSERT_EQ(notes->nextScheduledAt(), at(12, 6, 0));

    // Asleep from 01:00 to 08:30: the timer's clock stood still.
    clock->set(at(12, 8, 30));
    Q_EMIT wallClock.changed();
    ASSERT_TRUE(waitUntil([this] { return notes->note().has_value(); }));
    EXPECT_FALSE(notes->isWaitingForMorning());
    EXPECT_EQ(notes->nextScheduledAt(), at(13, 0, 0));
}

TEST_F(MorningNoteServiceTest, AFailureIsNotRetriedAfterARelaunchAndADeletionPausesUntilTheNextMorning)
{
    service->store()->append(storeEvent(QStringLiteral("y"), at(11, 15, 0)));
    clock->set(at(12, 9, 0));
    script->fails = true;
    makeNotes();
    run();
    EXPECT_EQ(notes->errorMessage(), QStringLiteral("Your morning note couldn't be written. You can try again."));
    EXPECT_EQ(script->calls, 1);

    makeNotes();
    run();
    EXPECT_EQ(notes->errorMessage(), QStringLiteral("Your morning note couldn't be written. You can try again."));
    EXPECT_EQ(script->calls, 1) << "the attempt was recorded before the call";

    // New settings clear the attempt and try again at once.
    script->fails = false;
    AIConfiguration changed = ai->configuration();
    changed.model = QStringLiteral("other-model");
    ai->saveConfiguration(changed, std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return notes->note().has_value(); }));
    EXPECT_EQ(script->calls, 2);

    service->deleteEvent(service->store()->event(QStringLiteral("y")).value());
    settle();
    ASSERT_TRUE(waitUntil([this] { return !notes->note().has_value(); }));
    EXPECT_TRUE(notes->isPausedUntilTomorrow());
    EXPECT_EQ(defaults.number(MorningNoteService::suppressedUntilKey), at(13, 6, 0));
    clock->set(at(13, 6, 0));
    notes->refresh();
    EXPECT_FALSE(notes->isPausedUntilTomorrow());
}

TEST_F(MorningNoteServiceTest, TheLoaderKeepsTheLatestMomentsAndOneEventPerSlice)
{
    for (int i = 0; i < 3000; ++i)
        service->store()->append(storeEvent(QStringLiteral("e%1").arg(i), at(11, 0, 0) + i * 28.8));
    for (int i = 0; i < 30; ++i)
        service->store()->append(storeEvent(QStringLiteral("m%1").arg(i), at(11, 12, 0) + i * 60, ActivityKind::moment));
    const PreparedMorningNote prepared = MorningNoteLoader::prepare(*service->store(), at(11, 12, 0), AIConfiguration(),
                                                                    at(12, 9, 0), calendar);
    EXPECT_EQ(prepared.input.totalEventCount, 3030);
    EXPECT_TRUE(prepared.input.isPartial);
    QStringList moments;
    for (const AIHistoryRecord& record : prepared.input.records)
        if (record.id.startsWith(QLatin1Char('m')))
            moments.append(record.id);
    EXPECT_EQ(moments.size(), 24);
    EXPECT_FALSE(moments.contains(QStringLiteral("m5"))) << "only the latest 24 moments";
    EXPECT_TRUE(moments.contains(QStringLiteral("m6")));
    EXPECT_LE(prepared.input.records.size(), 24 + 64);
    EXPECT_GE(prepared.input.records.size(), 24 + 60);
    for (qsizetype i = 1; i < prepared.input.records.size(); ++i)
        EXPECT_LE(prepared.input.records.at(i - 1).timestamp, prepared.input.records.at(i).timestamp);
}

} // namespace
} // namespace zorvik::test
