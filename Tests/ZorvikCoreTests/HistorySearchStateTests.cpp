#include "ActivityStoreTestSupport.h"
#include "HistoryFakes.h"
#include "HistoryNotifications.h"
#include "HistoryRepository.h"
#include "HistorySearchState.h"
#include "ManualScheduler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

using test::FakeSearcher;

ActivityPage pageOf(const QStringList& ids, std::optional<QString> next = std::nullopt)
{
    QList<ActivityEvent> events;
    for (const QString& id : ids)
        events.append(test::storeEvent(id, 1000));
    return ActivityPage(events, std::move(next));
}

QStringList idsOf(const QList<ActivityEvent>& events)
{
    QStringList ids;
    for (const ActivityEvent& event : events)
        ids.append(event.id);
    return ids;
}

const QString kFailure = QStringLiteral("History could not be loaded. Please try again.");

class HistorySearchStateTest : public ::testing::Test {
protected:
    std::unique_ptr<HistorySearchState> makeState(qint64 pageSize = 50, double debounce = 0.25)
    {
        auto state = std::make_unique<HistorySearchState>(searcher, pageSize, debounce, scheduler);
        QObject::connect(state.get(), &HistorySearchState::changed, [this] { ++changes; });
        return state;
    }

    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<FakeSearcher> searcher = std::make_shared<FakeSearcher>();
    int changes = 0;
};

TEST_F(HistorySearchStateTest, TypingWithinTheDebounceAsksOnceForTheLastText)
{
    auto state = makeState();
    state->setQuery("r");
    scheduler->advance(0.1);
    state->setQuery("re");
    scheduler->advance(0.2);
    state->setQuery(" rep\n");
    EXPECT_EQ(state->query(), "rep");
    EXPECT_TRUE(state->isLoading());
    scheduler->advance(0.24);
    EXPECT_EQ(searcher->calls.size(), 0u);
    scheduler->advance(0.01);
    ASSERT_EQ(searcher->calls.size(), 1u);
    EXPECT_EQ(searcher->calls[0].query, "rep");
    EXPECT_EQ(searcher->calls[0].cursor, std::nullopt);
    EXPECT_EQ(searcher->calls[0].limit, 50);

    // The same text with spaces around it changes nothing.
    const int before = changes;
    state->setQuery("rep  ");
    EXPECT_EQ(changes, before);
    scheduler->advance(1);
    EXPECT_EQ(searcher->calls.size(), 1u);

    searcher->calls[0].succeed(pageOf({ "A", "B" }, "C1"));
    EXPECT_EQ(idsOf(state->events()), QStringList({ "A", "B" }));
    EXPECT_TRUE(state->hasMore());
    EXPECT_FALSE(state->isLoading());

    // A blank text clears everything and asks for nothing.
    state->refresh(false);
    ASSERT_EQ(searcher->calls.size(), 2u);
    const int beforeClear = changes;
    state->setQuery("  ");
    EXPECT_EQ(changes, beforeClear + 1);
    EXPECT_TRUE(state->events().isEmpty());
    EXPECT_FALSE(state->hasMore());
    EXPECT_FALSE(state->isLoading());
    EXPECT_TRUE(searcher->calls[1].cancellation.isCancelled());
    searcher->calls[1].succeed(pageOf({ "LATE" }));
    EXPECT_TRUE(state->events().isEmpty());
    scheduler->advance(1);
    EXPECT_EQ(searcher->calls.size(), 2u);
}

TEST_F(HistorySearchStateTest, FurtherPagesAppendWithoutRepeatsAndFailuresCanBeRetried)
{
    auto state = makeState(2);
    state->setQuery("notes");
    scheduler->advance(0.25);
    searcher->calls[0].succeed(pageOf({ "A", "B" }, "C1"));

    state->loadMore();
    state->loadMore(); // a request runs: nothing
    ASSERT_EQ(searcher->calls.size(), 2u);
    EXPECT_TRUE(state->isLoadingMore());
    EXPECT_EQ(searcher->calls[1].cursor, "C1");
    searcher->calls[1].fail(ActivityStoreError::database("step page", 10));
    EXPECT_EQ(state->errorMessage(), kFailure);
    EXPECT_EQ(idsOf(state->events()), QStringList({ "A", "B" }));
    EXPECT_EQ(state->nextCursor(), "C1");

    state->retry();
    ASSERT_EQ(searcher->calls.size(), 3u);
    EXPECT_EQ(searcher->calls[2].cursor, "C1");
    EXPECT_FALSE(state->errorMessage().has_value());
    searcher->calls[2].succeed(pageOf({ "B", "C", "C", "D" }));
    EXPECT_EQ(idsOf(state->events()), QStringList({ "A", "B", "C", "D" }));
    EXPECT_FALSE(state->hasMore());

    state->loadMore(); // last page: nothing
    state->retry();    // nothing failed: nothing
    EXPECT_EQ(searcher->calls.size(), 3u);

    // An invalid cursor for the first page is an ordinary failure.
    state->refresh(false);
    searcher->calls[3].fail(ActivityStoreError::invalidCursor());
    EXPECT_EQ(state->errorMessage(), kFailure);
    state->retry();
    ASSERT_EQ(searcher->calls.size(), 5u);
    EXPECT_EQ(searcher->calls[4].cursor, std::nullopt);
}

TEST_F(HistorySearchStateTest, RefreshKeepsSeveralPagesAndWaitsForARunningRequest)
{
    for (const int shown : { 50, 51 }) {
        SCOPED_TRACE(shown);
        searcher->calls.clear();
        auto state = makeState(50);
        state->setQuery("notes");
        scheduler->advance(0.25);
        QStringList ids;
        for (int i = 0; i < shown; ++i)
            ids.append(QString::number(i));
        searcher->calls[0].succeed(pageOf(ids, "NEXT"));
        state->refresh(true);
        EXPECT_EQ(searcher->calls.size(), shown > 50 ? 1u : 2u);
    }

    searcher->calls.clear();
    auto state = makeState(50);
    state->setObservesHistoryNotifications(true);
    state->setQuery("notes");
    scheduler->advance(0.25);
    ASSERT_EQ(searcher->calls.size(), 1u);
    HistoryNotifications::post(); // during the request: remembered
    QCoreApplication::processEvents();
    EXPECT_EQ(searcher->calls.size(), 1u);
    searcher->calls[0].succeed(pageOf({ "A" }));
    scheduler->advance(0.24);
    EXPECT_EQ(searcher->calls.size(), 1u);
    scheduler->advance(0.01);
    ASSERT_EQ(searcher->calls.size(), 2u);
    EXPECT_EQ(searcher->calls[1].cursor, std::nullopt);

    // cancel keeps what is shown and signals once.
    const int before = changes;
    state->cancel();
    state->cancel();
    EXPECT_EQ(changes, before + 1);
    EXPECT_FALSE(state->isLoading());
    EXPECT_EQ(idsOf(state->events()), QStringList({ "A" }));
}

TEST_F(HistorySearchStateTest, PageSizeIsClamped)
{
    const QList<std::pair<qint64, qint64>> cases { { 0, 1 }, { -5, 1 }, { 50, 50 }, { 5000, 1000 } };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(HistorySearchState(searcher, given, 0.25, scheduler).pageSize(), expected) << given;
    EXPECT_EQ(HistorySearchState(searcher, 5, -1, scheduler).debounceInterval(), 0);
}

/// Passes calls to a real repository and notes the cursors asked for.
class RecordingSearcher final : public HistorySearching {
public:
    explicit RecordingSearcher(std::shared_ptr<HistoryRepository> repository) : m_repository(std::move(repository)) {}
    void searchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                       const CancellationToken& cancellation, QObject* owner,
                       AsyncCompletion<ActivityPage> completion) override
    {
        cursors.append(cursor);
        m_repository->searchHistory(query, cursor, limit, cancellation, owner, std::move(completion));
    }
    QList<std::optional<QString>> cursors;

private:
    std::shared_ptr<HistoryRepository> m_repository;
};

TEST_F(HistorySearchStateTest, ADeletionBetweenPagesRestartsFromTheFirstPageSilently)
{
    test::TemporaryHome home;
    auto repository =
        std::make_shared<HistoryRepository>(QUrl::fromLocalFile(home.path() + "/Zorvik/activity.sqlite"));
    std::shared_ptr<ActivityStore> store = repository->prepare(std::nullopt);
    for (int i = 1; i <= 5; ++i)
        store->append(test::storeEvent(QStringLiteral("E%1").arg(i), 1000 + i));
    auto recording = std::make_shared<RecordingSearcher>(repository);

    HistorySearchState state(recording, 2, 0.25, scheduler);
    state.setQuery("notes");
    scheduler->advance(0.25);
    ASSERT_TRUE(test::waitUntil([&] { return !state.isLoading(); }));
    state.loadMore();
    ASSERT_TRUE(test::waitUntil([&] { return !state.isLoading(); }));
    ASSERT_EQ(idsOf(state.events()), QStringList({ "E5", "E4", "E3", "E2" }));
    ASSERT_TRUE(state.hasMore());

    store->deleteEvent("E4");
    state.loadMore();
    ASSERT_TRUE(test::waitUntil([&] { return !state.isLoading(); }));
    EXPECT_EQ(idsOf(state.events()), QStringList({ "E5", "E3" }));
    EXPECT_FALSE(state.errorMessage().has_value());
    ASSERT_EQ(recording->cursors.size(), 4);
    EXPECT_TRUE(recording->cursors[2].has_value());
    EXPECT_FALSE(recording->cursors[3].has_value());
}

} // namespace
} // namespace zorvik
