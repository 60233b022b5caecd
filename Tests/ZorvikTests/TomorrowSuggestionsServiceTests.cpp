#include "ActivityServiceTestSupport.h"

#include "AI/AIService.h"
#include "Recaps/TomorrowSuggestionsService.h"

#include "AIError.h"
#include "ActivityStore.h"
#include "DailyReview.h"
#include "HistoryAnswer.h"
#include "TodoStore.h"
#include "TodoToolSession.h"
#include "Fakes/MemoryCredentials.h"

#include <QMap>

#include <atomic>

namespace zorvik::test {
namespace {

struct TodoScript {
    std::atomic<int> calls { 0 };
    std::atomic<int> failuresLeft { 0 };
    std::atomic<bool> invalid { false };
    /// The day holds no records yet (what the engine answers then).
    std::atomic<bool> noRecords { false };
};

class TodoEngine final : public ZorvikAIEngine {
public:
    explicit TodoEngine(std::shared_ptr<TodoScript> script) : m_script(std::move(script)) {}
    void reconcileTodos(const ReviewInput&, TodoToolSession& session, const CancellationToken&) override
    {
        ++m_script->calls;
        if (m_script->noRecords)
            throw AIError(AIError::Case::noHistory);
        if (m_script->failuresLeft.fetch_sub(1) > 0)
            throw AIError(m_script->invalid ? AIError::Case::invalidResponse : AIError::Case::requestFailed);
        session.list();
    }
    DailyReview review(const ReviewInput&, const AIProgress&, const CancellationToken&) override { return {}; }
    HistoryAnswer answer(const QString&, AIHistoryQuerying&, const QString&, const AIProgress&,
                         const CancellationToken&) override
    {
        return {};
    }

private:
    std::shared_ptr<TodoScript> m_script;
};

class TomorrowSuggestionsServiceTest : public ActivityServiceTest {
protected:
    void SetUp() override
    {
        makeService();
        makeAI();
    }

    void makeAI()
    {
        AIService::Dependencies dependencies;
        dependencies.prepareReview = [](ActivityStore& store, Instant day, const DayCalendar&, bool, qint64,
                                        const RedactionOptions&, const CancellationToken&) {
            AIService::PreparedReview prepared;
            prepared.input.date = day;
            prepared.revision = store.historyRevision();
            return prepared;
        };
        ai = makeConfiguredAI(keys, [script = script] { return std::make_unique<TodoEngine>(script); },
                              dependencies);
    }

    void TearDown() override
    {
        todos.reset();
        ai.reset();
    }

    TomorrowSuggestionsService& makeTodos(bool automatic = true)
    {
        todos = std::make_unique<TomorrowSuggestionsService>(
            *ai, defaults, automatic, TomorrowSuggestionsService::Dependencies { clock, scheduler });
        return *todos;
    }

    /// Runs one check and waits until it is done.
    void check(bool force = false)
    {
        todos->refresh(clock->now(), force);
        EXPECT_TRUE(waitUntil([this] { return !todos->isLoading(); }));
    }

    TodoItem savedItem(TodoStatus status)
    {
        TodoItem item;
        item.id = QUuid::createUuid();
        item.text = QStringLiteral("Reply to the landlord");
        item.status = status;
        item.reason = QStringLiteral("mentioned twice");
        TodoSnapshot snapshot(service->store()->historyRevision());
        snapshot.items = { item };
        ai->todoStore()->save(snapshot);
        return item;
    }

    std::shared_ptr<MemoryCredentials> keys = std::make_shared<MemoryCredentials>();
    std::shared_ptr<TodoScript> script = std::make_shared<TodoScript>();
    std::unique_ptr<AIService> ai;
    std::unique_ptr<TomorrowSuggestionsService> todos;
};

TEST(TomorrowSuggestionsRefreshInterval, UsesSixTwelveOrTwentyFourHours)
{
    TemporaryHome home;
    UserDefaults defaults(home.path() + "/defaults.conf");
    const QList<std::pair<std::optional<double>, double>> cases {
        { std::nullopt, 12 }, { 0, 12 }, { 5, 12 }, { 48, 12 }, { -6, 12 }, { 6, 6 }, { 12, 12 }, { 24, 24 },
    };
    for (const auto& [stored, hours] : cases) {
        if (stored)
            defaults.setNumber(TomorrowSuggestionsService::refreshHoursKey, *stored);
        else
            defaults.remove(TomorrowSuggestionsService::refreshHoursKey);
        EXPECT_EQ(TomorrowSuggestionsService::refreshInterval(defaults), hours * 3600) << stored.value_or(-1);
    }
}

TEST_F(TomorrowSuggestionsServiceTest, AFailureWaitsFifteenMinutesUnlessForced)
{
    makeTodos();
    script->failuresLeft = 2;
    script->invalid = true;
    check();
    EXPECT_EQ(script->calls, 1);
    EXPECT_EQ(todos->failureSummary(), QStringLiteral("The model response couldn’t be verified."));
    EXPECT_TRUE(todos->errorMessage().has_value());

    clock->advance(14 * 60 + 59);
    check();
    EXPECT_EQ(script->calls, 1) << "no automatic attempt before the retry time";
    check(true);
    EXPECT_EQ(script->calls, 2) << "a forced refresh runs at once";

    clock->advance(15 * 60);
    script->invalid = false;
    check();
    EXPECT_EQ(script->calls, 3);
    EXPECT_FALSE(todos->failureSummary().has_value());
    EXPECT_FALSE(todos->isLoading());

    // Right after a success a check ten seconds later changes nothing.
    int changes = 0;
    QObject::connect(todos.get(), &TomorrowSuggestionsService::changed, [&changes] { ++changes; });
    clock->advance(10);
    check();
    EXPECT_EQ(script->calls, 3);
    EXPECT_EQ(changes, 0);
}

TEST_F(TomorrowSuggestionsServiceTest, ADayWithNothingRecordedIsTheEmptyStateNotAFailure)
{
    makeTodos();
    script->noRecords = true;
    check();
    EXPECT_EQ(script->calls, 1);
    EXPECT_FALSE(todos->failureSummary().has_value());
    EXPECT_FALSE(todos->errorMessage().has_value());
    EXPECT_TRUE(todos->items().isEmpty());

    // Looked at again once something may have been recorded.
    script->noRecords = false;
    clock->advance(15 * 60);
    check();
    EXPECT_EQ(script->calls, 2);
    EXPECT_FALSE(todos->failureSummary().has_value());
}

TEST_F(TomorrowSuggestionsServiceTest, ACheckBeforeTheHistoryIsOpenRunsOnceItIs)
{
    // The program just started: the card asks while the history still opens.
    ai.reset();
    makeService(false);
    makeAI();
    makeTodos();
    ASSERT_EQ(service->store(), nullptr);
    todos->refresh(clock->now(), false);
    EXPECT_FALSE(todos->isLoading());
    EXPECT_TRUE(waitUntil([this] { return script->calls == 1 && !todos->isLoading(); }))
        << "the check counted as a day with nothing recorded";
    EXPECT_FALSE(todos->failureSummary().has_value());
}

TEST_F(TomorrowSuggestionsServiceTest, OtherFailuresAndInvalidationDropLateResults)
{
    makeTodos();
    script->failuresLeft = 1;
    check();
    EXPECT_EQ(todos->failureSummary(), QStringLiteral("Suggestions couldn’t be loaded."));

    // A refresh in flight when the settings change: the list empties and its result is ignored.
    savedItem(TodoStatus::pending);
    todos->refresh(clock->now(), true);
    ASSERT_TRUE(todos->isLoading());
    AIConfiguration changed = ai->configuration();
    changed.model = QStringLiteral("other-model");
    ai->saveConfiguration(changed, std::nullopt);
    EXPECT_FALSE(todos->isLoading());
    EXPECT_TRUE(todos->items().isEmpty());
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(todos->items().isEmpty());
    EXPECT_FALSE(todos->failureSummary().has_value());
}

TEST_F(TomorrowSuggestionsServiceTest, TogglingMovesUncertainToCompletedThenPending)
{
    const TodoItem item = savedItem(TodoStatus::uncertain);
    makeTodos(false);
    check();
    ASSERT_EQ(todos->items().size(), 1) << "the saved list is restored without background work";
    EXPECT_EQ(script->calls, 0) << "without background work only a forced refresh asks the model";

    todos->toggleCompletion(item.id);
    EXPECT_EQ(todos->items().front().status, TodoStatus::completed);
    EXPECT_EQ(todos->items().front().manualStatus, TodoStatus::completed);
    todos->toggleCompletion(item.id);
    EXPECT_EQ(todos->items().front().status, TodoStatus::pending);
    EXPECT_FALSE(todos->completionError().has_value());

    // The history moved: the shown item is no longer in the saved list.
    service->store()->append(storeEvent(QStringLiteral("x"), clock->now() - 60));
    service->store()->deleteEvent(QStringLiteral("x"));
    todos->toggleCompletion(item.id);
    EXPECT_EQ(todos->completionError(), QStringLiteral("Couldn’t save this to-do. Try again."));
    EXPECT_EQ(todos->items().size(), 1);
}

TEST_F(TomorrowSuggestionsServiceTest, StartingTwiceMakesOneTimer)
{
    makeTodos();
    todos->start();
    todos->start();
    EXPECT_EQ(scheduler->pendingCount(), 1);
    ASSERT_TRUE(waitUntil([this] { return !todos->isLoading() && script->calls == 1; }));
    scheduler->advance(60);
    EXPECT_EQ(scheduler->pendingCount(), 1);
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(script->calls, 1) << "the list is fresh, the minute check asks nothing";
}

} // namespace
} // namespace zorvik::test
