#include "ActivityServiceTestSupport.h"
#include "Motion.h"

#include "Shared/ChatOverviewState.h"
#include "Timeline/HistorySearchBarView.h"
#include "Timeline/HistorySearchViewController.h"
#include "Timeline/HourlyActivityView.h"
#include "Timeline/LiveDayViewController.h"
#include "Timeline/TimelineHeaderView.h"
#include "Timeline/TimelineViewController.h"
#include "Timeline/MomentNoteEditor.h"
#include "Timeline/MomentNoteViewController.h"
#include "Home/TimelineSummaryDetailsWindowController.h"
#include "Panel/PanelPages.h"

#include "ActionButton.h"
#include "ElidedLabel.h"

#include "ActivityStore.h"
#include "CancellationError.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// A recap source whose loads finish when the test says so.
class FakeSummaryService final : public TimelineSummarySource {
public:
    struct Request {
        Instant day;
        CancellationToken token;
        std::function<void(AsyncResult<TimelineSummarySource::Day>)> completion;
    };
    bool isReady() const override { return ready; }
    int intervalMinutes() const override { return 30; }
    std::pair<qint64, qint64> progress() const override { return { 1, 1 }; }
    void timeline(Instant day, CancellationToken token,
                  std::function<void(AsyncResult<TimelineSummarySource::Day>)> completion) override
    {
        requests.append({ day, token, std::move(completion) });
    }
    void succeed(int index, const QString& title)
    {
        TimelineSummary summary;
        summary.startedAt = requests[index].day + 9 * 3600;
        summary.endedAt = summary.startedAt + 1800;
        summary.id = QString::number(qint64(summary.startedAt)) + QStringLiteral("-1800");
        summary.title = title;
        summary.body = title;
        requests[index].completion(AsyncResult<TimelineSummarySource::Day>::success({ { summary }, QList<int>(24, 1), {} }));
    }
    void fail(int index)
    {
        requests[index].completion(
            AsyncResult<TimelineSummarySource::Day>::failure(std::make_exception_ptr(std::runtime_error("offline"))));
    }
    QList<Request> requests;
    bool ready = true;
};

} // namespace

class LiveDayTest : public ActivityServiceTest {
protected:
    void SetUp() override
    {
        Motion::setReduceMotionOverride(true);
        makeService();
        screen = std::make_unique<LiveDayViewController>(
            *service, log, LiveDayViewController::Dependencies { clock, calendar, Scheduler::timer(), 60'000 });
        screen->resize(432, 640);
        screen->onDateChange = [this](Instant day) { dateChanges.append(day); };
        screen->show();
    }
    void TearDown() override
    {
        screen.reset();
        Motion::setReduceMotionOverride(std::nullopt);
    }
    bool idle() { return waitUntil([this] { return !screen->history().isLoading(); }); }
    Instant today() const { return calendar.startOfDay(clock->now()); }
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const TimelineSummary& summary : screen->timeline()->summaries())
            titles.append(summary.title);
        return titles;
    }

    std::unique_ptr<LiveDayViewController> screen;
    FakeSummaryService summaries;
    QList<Instant> dateChanges;
};

TEST_F(LiveDayTest, RecapResultsApplyOnlyWhileTheirLoadIsCurrent)
{
    screen->setSelectedTab(1);
    screen->configureSummaries(&summaries);
    screen->setActive(true);
    ASSERT_TRUE(idle());
    ASSERT_FALSE(summaries.requests.isEmpty());
    EXPECT_TRUE(screen->isSummaryLoadRunning());
    EXPECT_TRUE(screen->timeline()->isLoading()); // the skeleton while the first load runs
    const int first = int(summaries.requests.size()) - 1;

    struct Case {
        const char* name;
        std::function<void()> interrupt;
    };
    const Case stale[] = {
        { "deactivated", [this] { screen->setActive(false); } },
        { "another day picked", [this] { screen->selectTimelineDay(calendar.startOfDay(today(), -1)); } },
        { "service changed", [this] { Q_EMIT summaries.didChange(); } },
    };
    int pending = first;
    for (const Case& c : stale) {
        SCOPED_TRACE(c.name);
        const quint64 generation = screen->summaryGeneration();
        c.interrupt();
        EXPECT_GT(screen->summaryGeneration(), generation);
        EXPECT_TRUE(summaries.requests[pending].token.isCancelled());
        summaries.succeed(pending, QStringLiteral("stale"));
        EXPECT_FALSE(shownTitles().contains("stale"));
        screen->setActive(true);
        screen->showToday();
        ASSERT_TRUE(idle());
        pending = int(summaries.requests.size()) - 1;
        ASSERT_FALSE(summaries.requests[pending].token.isCancelled());
    }

    // Requests while a load runs fold into one more load once it ends.
    const qsizetype before = summaries.requests.size();
    screen->setSelectedTab(1);
    screen->setSelectedTab(1);
    screen->setSelectedTab(1);
    EXPECT_EQ(summaries.requests.size(), before);
    summaries.succeed(pending, QStringLiteral("Morning"));
    EXPECT_EQ(shownTitles(), QStringList({ "Morning" }));
    EXPECT_FALSE(screen->timeline()->isLoading());
    EXPECT_EQ(summaries.requests.size(), before + 1);
    EXPECT_EQ(screen->timelineHeader()->activityAxis()->hourlyEventCounts()[0], 1);

    // A failure shows its message and the skeleton's retry.
    summaries.fail(int(summaries.requests.size()) - 1);
    EXPECT_EQ(screen->summaryError(), "Summaries could not be loaded. Please try again.");
    EXPECT_EQ(screen->loadLabel()->text(), *screen->summaryError());
    EXPECT_FALSE(screen->loadStatusRow()->isHidden());
    EXPECT_TRUE(screen->timeline()->isLoading());
    // The chat page's overview shows the same failure.
    EXPECT_EQ(screen->chatOverview()->errorMessage(), screen->summaryError());
}

TEST_F(LiveDayTest, RawEventsWithoutARecapService)
{
    screen->setSelectedTab(1);
    screen->setActive(true);
    startRecording();
    recorder->emitEvent(storeEvent(QStringLiteral("e1"), clock->now() - 60));
    settle();
    ASSERT_TRUE(waitUntil([this] { return !screen->timeline()->events().isEmpty(); }));
    EXPECT_EQ(screen->timeline()->events().first().context.applicationName, "Text Editor");
    EXPECT_FALSE(screen->timeline()->summaryDay().has_value());
    EXPECT_EQ(screen->timelineHeader()->activityAxis()->hourlyEventCounts()[calendar.components(clock->now() - 60).hour],
              1);
}

TEST_F(LiveDayTest, ARecapSourceWithoutAModelLeavesTheRawEventsInPlace)
{
    summaries.ready = false;
    screen->setSelectedTab(1);
    screen->configureSummaries(&summaries);
    screen->setActive(true);
    startRecording();
    recorder->emitEvent(storeEvent(QStringLiteral("e1"), clock->now() - 60));
    settle();
    ASSERT_TRUE(waitUntil([this] { return !screen->timeline()->events().isEmpty(); }));
    EXPECT_TRUE(summaries.requests.isEmpty());
    EXPECT_FALSE(screen->timeline()->summaryDay().has_value());

    // Once a model is set up the same day turns into recaps.
    summaries.ready = true;
    Q_EMIT summaries.didChange();
    ASSERT_FALSE(summaries.requests.isEmpty());
    summaries.succeed(int(summaries.requests.size()) - 1, QStringLiteral("Morning writing"));
    EXPECT_EQ(shownTitles(), QStringList { "Morning writing" });
}

TEST_F(LiveDayTest, TheChatOverviewFollowsTheShownDay)
{
    ChatOverviewState& overview = *screen->chatOverview();
    screen->setShowingChatOverview(true);
    screen->setActive(true);
    startRecording();
    recorder->emitEvent(storeEvent(QStringLiteral("e1"), clock->now() - 60));
    settle();
    ASSERT_TRUE(waitUntil([&] { return overview.snapshot() && !overview.snapshot()->events.isEmpty(); }));
    EXPECT_EQ(overview.snapshot(), screen->history().snapshot());
    EXPECT_FALSE(overview.isLoading());
    EXPECT_FALSE(overview.errorMessage());

    screen->selectTimelineDay(calendar.startOfDay(today(), -2));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(overview.snapshot());
    EXPECT_EQ(overview.snapshot()->day, calendar.startOfDay(today(), -2));
    EXPECT_TRUE(overview.snapshot()->events.isEmpty());
}

TEST_F(LiveDayTest, AMomentWithoutContextIsAPersonalNoteAndShowsToday)
{
    screen->setSelectedTab(1);
    screen->setActive(true);
    screen->selectTimelineDay(calendar.startOfDay(today(), -3));
    ASSERT_FALSE(screen->followsToday());
    ASSERT_TRUE(idle());

    screen->noteEditor()->setPlainText(QStringLiteral(" \n "));
    screen->saveMoment(); // blank: nothing saved, nothing moves
    EXPECT_EQ(screen->selectedDate(), calendar.startOfDay(today(), -3));

    screen->noteEditor()->setPlainText(QStringLiteral("Call the bank"));
    screen->saveMoment();
    settle();
    EXPECT_EQ(screen->selectedDate(), today());
    EXPECT_TRUE(screen->followsToday());
    EXPECT_EQ(dateChanges.last(), today());
    EXPECT_TRUE(screen->noteEditor()->toPlainText().isEmpty());
    ActivityStore reader(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readOnly);
    const QList<ActivityEvent> moments = reader.events(clock->now(), calendar, 10, ActivityKind::moment);
    ASSERT_EQ(moments.size(), 1);
    EXPECT_EQ(moments[0].context.applicationID, "zorvik.manual");
    EXPECT_EQ(moments[0].context.applicationName, "Personal note");
    EXPECT_EQ(*moments[0].note, "Call the bank");
}

TEST_F(LiveDayTest, TheMinuteRefreshRunsOnlyForTodayOnTheTimelineAndNotBehindTheChat)
{
    EXPECT_FALSE(screen->refreshTimer()->isActive());
    screen->setActive(true);
    EXPECT_TRUE(screen->refreshTimer()->isActive());
    EXPECT_EQ(screen->refreshTimer()->interval(), 60'000);
    ASSERT_TRUE(idle());

    struct Case {
        const char* name;
        int tab;
        bool chat;
        int daysBack;
        bool reloads;
    };
    const Case cases[] = {
        { "today on the timeline", 1, false, 0, true },
        { "today on the overview", 0, false, 0, false },
        { "behind the chat", 1, true, 0, false },
        { "another day", 1, false, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setShowingChatOverview(c.chat);
        screen->setSelectedTab(c.tab);
        if (c.daysBack)
            screen->selectTimelineDay(calendar.startOfDay(today(), -c.daysBack));
        else
            screen->showToday();
        ASSERT_TRUE(idle());
        screen->refreshTick();
        EXPECT_EQ(screen->history().isLoading(), c.reloads);
        ASSERT_TRUE(idle());
    }
    screen->setActive(false);
    EXPECT_FALSE(screen->refreshTimer()->isActive());
}

TEST_F(LiveDayTest, FollowsTodayAcrossMidnightUnlessAnotherDayWasPicked)
{
    screen->setActive(true);
    clock->set(calendar.startOfNextDay(clock->now()) + 30);
    screen->refreshCalendar();
    EXPECT_EQ(screen->selectedDate(), today());
    EXPECT_EQ(screen->timelineHeader()->dayButtons()[6]->date, today());
    const Instant picked = calendar.startOfDay(today(), -2);
    screen->selectTimelineDay(picked);
    clock->set(calendar.startOfNextDay(clock->now()) + 30);
    screen->refreshCalendar();
    EXPECT_EQ(screen->selectedDate(), picked);
    EXPECT_EQ(screen->timelineHeader()->dayButtons()[6]->date, today());
}

TEST_F(LiveDayTest, EscapeClearsASearchOnlyOnTheTimelineTab)
{
    screen->setSelectedTab(1);
    screen->setActive(true);
    EXPECT_FALSE(screen->clearHistorySearch());
    screen->searchController()->setQuery(QStringLiteral("budget"));
    EXPECT_TRUE(screen->timelineHeader()->isHidden()); // the search panel takes the content area
    EXPECT_TRUE(screen->timeline()->isHidden());
    screen->setShowingChatOverview(true);
    EXPECT_FALSE(screen->clearHistorySearch());
    screen->setShowingChatOverview(false);
    screen->activateWindow();
    EXPECT_TRUE(screen->clearHistorySearch());
    EXPECT_TRUE(screen->historySearch().query().isEmpty());
    // Typing goes on in the emptied field.
    EXPECT_TRUE(waitUntil([this] { return screen->searchController()->bar()->field()->hasFocus(); }));
    EXPECT_FALSE(screen->timelineHeader()->isHidden());
    screen->setSelectedTab(0);
    screen->searchController()->setQuery(QStringLiteral("budget"));
    EXPECT_FALSE(screen->clearHistorySearch());
}

TEST_F(LiveDayTest, ADeletionClearsTheShownDayAndLoadsItAfresh)
{
    screen->setSelectedTab(1);
    screen->setActive(true);
    startRecording();
    const ActivityEvent shown = storeEvent(QStringLiteral("e1"), clock->now() - 60);
    recorder->emitEvent(shown);
    settle();
    ASSERT_TRUE(waitUntil([this] { return !screen->timeline()->events().isEmpty(); }));
    service->deleteEvent(screen->timeline()->events().first());
    settle();
    ASSERT_TRUE(waitUntil([this] { return screen->timeline()->events().isEmpty() && !screen->history().isLoading(); }));
    EXPECT_EQ(screen->timelineHeader()->activityAxis()->hourlyEventCounts()[calendar.components(shown.occurredAt).hour],
              0);
}

TEST_F(LiveDayTest, ARecapRowsDetailsOpenTheRecapWindowAndTheNewestReplacesTheLast)
{
    // The screen as the panel makes it, with the panel's details window.
    const std::unique_ptr<DayPage> page = PanelPages::available().makeDay(PanelPageSetup { *service, log });
    auto* day = qobject_cast<LiveDayViewController*>(page->view());
    ASSERT_NE(day, nullptr);
    day->resize(432, 640);
    day->show();
    day->setSelectedTab(1);
    // Yesterday's recap is finished whatever the time of day.
    day->selectTimelineDay(DayCalendar::system().startOfDay(Clock::system()->now(), -1));
    day->configureSummaries(&summaries);
    day->setActive(true);
    ASSERT_TRUE(waitUntil([&] { return !summaries.requests.isEmpty(); }));
    const FakeSummaryService::Request& request = summaries.requests.last();
    TimelineSummary recap;
    recap.startedAt = request.day + 9 * 3600;
    recap.endedAt = recap.startedAt + 1800;
    recap.id = QString::number(qint64(recap.startedAt)) + QStringLiteral("-1800");
    recap.title = recap.body = QStringLiteral("Wrote the quarterly report");
    recap.sourceEventIDs = { QStringLiteral("e1") };
    recap.skillSuggestion = TimelineSkillSuggestion { QStringLiteral("report-builder"), QStringLiteral("Builds the report"),
                                                      QStringLiteral("done twice"), {}, { QStringLiteral("e1") } };
    request.completion(AsyncResult<TimelineSummarySource::Day>::success({ { recap }, QList<int>(24, 1), {} }));
    const auto shownButton = [&](const char* name) -> QAbstractButton* {
        for (auto* button : day->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
            if (button->isVisible())
                return button;
        return nullptr;
    };
    QAbstractButton* details = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (details = shownButton("timeline-summary-details")) != nullptr; }));
    EXPECT_EQ(details->accessibleName(), "View details for Wrote the quarterly report");
    details->click();
    auto* window = qobject_cast<TimelineSummaryDetailsWindowController*>(day->summaryInspector());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Summary details");
    EXPECT_EQ(window->tabs()->currentIndex(), int(TimelineSummaryDetailsWindowController::summaryTab));

    // The skill action opens the same recap on its skill tab, in place of the last window.
    QPointer<QWidget> first(window);
    QAbstractButton* skill = shownButton("timeline-skill-suggestion");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->text(), "Prepare Skill creation");
    skill->click();
    EXPECT_TRUE(first.isNull()) << "the last window is replaced, not left open";
    window = qobject_cast<TimelineSummaryDetailsWindowController*>(day->summaryInspector());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->tabs()->currentIndex(), int(TimelineSummaryDetailsWindowController::skillTab));
    day->setActive(false);
}

TEST_F(LiveDayTest, ThePlusOpensTheNoteEditorAndControlReturnSavesTheMoment)
{
    screen->setSelectedTab(1);
    screen->setActive(true);
    ASSERT_TRUE(idle());
    screen->timeline()->addNoteButton()->click();
    ASSERT_TRUE(screen->notePopover()->isVisible());
    MomentNoteViewController* composer = screen->noteComposer();
    ASSERT_TRUE(composer->isVisible());
    QStringList texts;
    for (const QLabel* label : composer->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("Add a note")) << texts.join(", ").toStdString();
    EXPECT_FALSE(composer->saveButton()->isEnabled());

    QTest::keyClicks(composer->editor(), QStringLiteral("Call the bank"));
    QTest::keyClick(composer->editor(), Qt::Key_Return); // a line break, not a save
    EXPECT_TRUE(screen->notePopover()->isVisible());
    QTest::keyClicks(composer->editor(), QStringLiteral("before noon"));
    QTest::keyClick(composer->editor(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(screen->notePopover()->isVisible());
    EXPECT_TRUE(composer->editor()->toPlainText().isEmpty());
    ActivityStore reader(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readOnly);
    const QList<ActivityEvent> moments = reader.events(clock->now(), calendar, 10, ActivityKind::moment);
    ASSERT_EQ(moments.size(), 1);
    EXPECT_EQ(*moments[0].note, "Call the bank\nbefore noon");
}

// A history that cannot be opened shows its failure above the timeline, and
// no hint that the day merely has no records yet; once Retry opens it, the
// empty day says so again.
class LiveDayLoadFailureTest : public ActivityServiceTest {
protected:
    void SetUp() override { Motion::setReduceMotionOverride(true); }
    void TearDown() override { Motion::setReduceMotionOverride(std::nullopt); }
};

TEST_F(LiveDayLoadFailureTest, TheEmptyDayHintStaysHiddenWhileTheFailureShows)
{
    // A folder where the database file belongs: opening fails.
    ASSERT_TRUE(QDir().mkpath(databasePath()));
    makeService(false);
    ASSERT_TRUE(waitUntil([this] { return service->errorMessage().has_value() && !service->isLoading(); }));
    LiveDayViewController screen(*service, log,
                                 LiveDayViewController::Dependencies { clock, calendar, Scheduler::timer(), 60'000 });
    screen.resize(432, 640);
    screen.setSelectedTab(1);
    screen.show();
    screen.setActive(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.loadStatusRow()->isHidden());
    EXPECT_EQ(screen.loadLabel()->text(), *service->errorMessage());
    EXPECT_TRUE(screen.timeline()->rows().isEmpty());
    EXPECT_TRUE(screen.timeline()->emptyLabel()->isHidden()) << screen.timeline()->emptyLabel()->text().toStdString();

    ASSERT_TRUE(QDir(databasePath()).removeRecursively());
    QTest::mouseClick(screen.retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return service->store() && !screen.history().isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return screen.loadStatusRow()->isHidden(); }));
    EXPECT_FALSE(screen.timeline()->emptyLabel()->isHidden());
}
