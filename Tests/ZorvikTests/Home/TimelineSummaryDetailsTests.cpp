#include "ActivityServiceTestSupport.h"

#include "Home/TimelineSummaryDetailsWindowController.h"
#include "Timeline/TimelineViewController.h"

#include "ActivityStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTextEdit>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class TimelineSummaryDetailsTest : public ActivityServiceTest {
protected:
    /// Stores `count` events one minute apart (ids e000…) and returns a summary citing them all.
    TimelineSummary storedSummary(int count, bool withSkill = false)
    {
        makeService();
        TimelineSummary summary;
        summary.id = "s";
        summary.startedAt = calendar.instant(2026, 5, 12, 9, 0);
        summary.endedAt = calendar.instant(2026, 5, 12, 10, 0);
        summary.title = "Budget review";
        summary.body = "Went through the quarterly figures.";
        summary.details = "  Compared travel costs.  ";
        for (int index = 0; index < count; ++index) {
            const QString id = QString("e%1").arg(index, 3, 10, QChar('0'));
            service->store()->append(storeEvent(id, summary.startedAt + index * 10));
            summary.sourceEventIDs.append(id);
        }
        if (withSkill) {
            TimelineSkillSuggestion skill;
            skill.name = "budget-check";
            skill.description = "Check the budget sheet";
            skill.rationale = "Done every morning";
            skill.steps = {"Open the sheet", "Compare the totals"};
            skill.sourceEventIDs = summary.sourceEventIDs.mid(0, 1);
            summary.skillSuggestion = skill;
        }
        return summary;
    }

    bool loaded(TimelineSummaryDetailsWindowController& window)
    {
        return waitUntil([&] { return !window.isLoading(); });
    }
};

} // namespace

TEST_F(TimelineSummaryDetailsTest, ValidatesSourcesBeforeShowingTheNarrative)
{
    const TimelineSummary stored = storedSummary(250);
    TimelineSummaryDetailsWindowController window(stored, *service, true);
    EXPECT_EQ(window.tabs()->count(), 2);
    EXPECT_EQ(window.tabs()->currentIndex(), 0);
    EXPECT_EQ(window.narrativeText(), "Loading source events…");
    ASSERT_TRUE(loaded(window));
    EXPECT_TRUE(window.sourcesValidated());
    EXPECT_EQ(window.narrativeText(),
              "Budget review\nWent through the quarterly figures.\nDetailed activity\nCompared travel costs.");
    EXPECT_EQ(window.statusText(), "Latest 200 of 250 source events");
    ASSERT_EQ(window.events().size(), 200);
    EXPECT_EQ(window.events().first().id, "e249");
    EXPECT_EQ(window.events().last().id, "e050");
}

TEST_F(TimelineSummaryDetailsTest, NewestFirstKeepsTheLargerIdsAtTheCut)
{
    QList<ActivityEvent> events = {storeEvent("a", 5), storeEvent("c", 3), storeEvent("b", 3), storeEvent("d", 1)};
    QStringList ids;
    for (const ActivityEvent& event : TimelineSummaryDetailsWindowController::newestFirst(events, 2))
        ids.append(event.id);
    EXPECT_EQ(ids, (QStringList{"a", "c"}));
}

TEST_F(TimelineSummaryDetailsTest, DeletionWithdrawsAndReloads)
{
    TimelineSummary summary = storedSummary(3);
    summary.sourceEventIDs.append("gone");
    {
        TimelineSummaryDetailsWindowController window(summary, *service, false);
        ASSERT_TRUE(loaded(window));
        EXPECT_FALSE(window.sourcesValidated());
        EXPECT_EQ(window.narrativeText(), "This summary is no longer available because its source events changed.");
        EXPECT_EQ(window.statusText(), "3 source events");
    }
    summary.sourceEventIDs.removeLast();
    TimelineSummaryDetailsWindowController window(summary, *service, false);
    ASSERT_TRUE(loaded(window));
    ASSERT_TRUE(window.sourcesValidated());

    Q_EMIT service->didDelete(QString("unrelated"));
    EXPECT_TRUE(window.sourcesValidated());
    service->deleteEvent(window.events().first());
    const QString withdrawn = "This summary is no longer available because its source events changed.";
    ASSERT_TRUE(waitUntil([&] { return window.narrativeText() == withdrawn; })) << posted.join(", ").toStdString();
    ASSERT_TRUE(loaded(window));
    EXPECT_EQ(window.statusText(), "2 source events");
    EXPECT_EQ(window.events().size(), 2);
    // The remaining events are validated again, but the narrative stays withdrawn.
    EXPECT_EQ(window.narrativeText(), "This summary is no longer available because its source events changed.");

    // The last source event left is counted in the singular.
    service->deleteEvent(window.events().first());
    ASSERT_TRUE(waitUntil([&] { return !window.isLoading() && window.events().size() == 1; }));
    EXPECT_EQ(window.statusText(), "1 source event");

    Q_EMIT service->didDelete(std::nullopt);
    EXPECT_EQ(window.statusText(), "These source events are no longer available.");
    EXPECT_FALSE(window.timeline()->isVisibleTo(&window));
}

TEST_F(TimelineSummaryDetailsTest, ARevisionChangeDuringTheLoadFailsAndRetrySucceeds)
{
    const TimelineSummary summary = storedSummary(3);
    service->store()->append(storeEvent("unrelated", calendar.instant(2026, 5, 12, 11, 0)));
    TimelineSummaryDetailsWindowController window(summary, *service, false);
    // The loader finishes meanwhile; its result waits in the queue while the history changes.
    QThread::msleep(300);
    service->store()->deleteEvent("unrelated");
    ASSERT_TRUE(loaded(window));
    EXPECT_EQ(window.statusText(), "History could not be loaded. Please try again.");
    EXPECT_TRUE(window.retryButton()->isVisibleTo(&window));
    EXPECT_EQ(window.tabs()->currentIndex(), 1);
    EXPECT_EQ(window.narrativeText(), "History could not be loaded. Please try again.");

    window.retryButton()->click();
    ASSERT_TRUE(loaded(window));
    EXPECT_TRUE(window.sourcesValidated());
    EXPECT_EQ(window.statusText(), "3 source events");
    EXPECT_FALSE(window.retryButton()->isVisibleTo(&window));
}

TEST_F(TimelineSummaryDetailsTest, SkillDraftsPerEvidenceStateAndCopy)
{
    const TimelineSummary stored = storedSummary(2, true);
    TimelineSummaryDetailsWindowController window(stored, *service, true);
    EXPECT_EQ(window.tabs()->count(), 3);
    EXPECT_EQ(window.tabs()->currentIndex(), 2);
    EXPECT_FALSE(window.copyButton()->isVisibleTo(&window));
    ASSERT_TRUE(loaded(window));
    EXPECT_TRUE(window.copyButton()->isVisibleTo(&window));
    EXPECT_TRUE(window.includeEvidenceBox()->isVisibleTo(&window));
    EXPECT_FALSE(window.narrativeView()->isReadOnly());
    const QString generated = window.narrativeText();
    EXPECT_TRUE(generated.contains("Open the sheet"));

    window.narrativeView()->setPlainText("my edited request");
    window.setIncludeEvidence(false);
    const QString without = window.narrativeText();
    EXPECT_NE(without, "my edited request");
    EXPECT_FALSE(without.contains("Open the sheet"));
    window.setIncludeEvidence(true);
    EXPECT_EQ(window.narrativeText(), "my edited request");
    window.copySkill();
    EXPECT_EQ(QApplication::clipboard()->text(), "my edited request");

    window.aiResultsCleared();
    EXPECT_EQ(window.narrativeText(), "AI summaries have been cleared. Your source events are still available.");
    EXPECT_TRUE(window.narrativeView()->isReadOnly());
    EXPECT_FALSE(window.copyButton()->isVisibleTo(&window));
    EXPECT_EQ(window.statusText(), "2 source events");
}

TEST_F(TimelineSummaryDetailsTest, ClosingMidLoadChangesNothing)
{
    const TimelineSummary stored = storedSummary(40);
    TimelineSummaryDetailsWindowController window(stored, *service, false);
    window.show();
    window.close();
    const QString status = window.statusText();
    const QString text = window.narrativeText();
    QTest::qWait(200);
    service->drainWrites();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.statusText(), status);
    EXPECT_EQ(window.narrativeText(), text);
    EXPECT_FALSE(window.sourcesValidated());
}

TEST_F(TimelineSummaryDetailsTest, NoSourcesWithdrawAtOnce)
{
    TimelineSummary summary = storedSummary(0);
    TimelineSummaryDetailsWindowController window(summary, *service, false);
    EXPECT_EQ(window.narrativeText(), "This summary is no longer available because its source events changed.");
    EXPECT_EQ(window.statusText(), "These source events are no longer available.");
    EXPECT_FALSE(window.timeline()->isVisibleTo(&window));
}
