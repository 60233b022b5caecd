#include "ActivityServiceTestSupport.h"

#include "Timeline/HistorySearchBarView.h"
#include "Timeline/HistorySearchResultCell.h"
#include "Timeline/HistorySearchViewController.h"

#include "ActionButton.h"
#include "ElidedLabel.h"

#include "HistoryRepository.h"
#include "HistorySearchState.h"
#include "Motion.h"

#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// The real repository behind a gate: while held, requests wait until
/// released; with `failing` set they go to a repository whose database
/// cannot be opened.
class GatedSearch final : public HistorySearching {
public:
    GatedSearch(std::shared_ptr<HistoryRepository> real, const QString& brokenPath)
        : m_real(std::move(real)), m_broken(std::make_shared<HistoryRepository>(QUrl::fromLocalFile(brokenPath)))
    {
    }

    bool held = false;
    bool failing = false;
    int requests = 0;

    void searchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                       const CancellationToken& cancellation, QObject* owner,
                       AsyncCompletion<ActivityPage> completion) override
    {
        ++requests;
        auto send = [=, this] {
            (failing ? m_broken : m_real)->searchHistory(query, cursor, limit, cancellation, owner, completion);
        };
        if (held)
            m_pending.append(send);
        else
            send();
    }

    void release()
    {
        held = false;
        const auto pending = std::exchange(m_pending, {});
        for (const auto& send : pending)
            send();
    }

private:
    std::shared_ptr<HistorySearching> m_real;
    std::shared_ptr<HistorySearching> m_broken;
    QList<std::function<void()>> m_pending;
};

/// Records the keys that reach it, i.e. that the field did not consume.
class KeyWitness final : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

} // namespace

class HistorySearchPanelTest : public ActivityServiceTest {
protected:
    void SetUp() override
    {
        makeService();
        QDir().mkpath(home.path() + "/not-a-database.sqlite");
        gate = std::make_shared<GatedSearch>(service->historyRepository(), home.path() + "/not-a-database.sqlite");
        for (int i = 0; i < 3; ++i)
            service->store()->append(contentEvent(QStringLiteral("budget-%1").arg(i), clock->now() - 600 + i * 60,
                                                  QStringLiteral("quarterly budget review number %1").arg(i)));
        service->store()->append(contentEvent("other", clock->now() - 30, "kitchen garden"));
    }

    void makePanel(qint64 pageSize)
    {
        state = std::make_unique<HistorySearchState>(gate, pageSize, 0);
        panel = std::make_unique<HistorySearchViewController>(*state);
        panel->resize(396, 420);
        witness.resize(396, 40);
        auto* layout = new QVBoxLayout(&witness);
        layout->addWidget(panel->bar());
        witness.show();
        witness.activateWindow();
        QApplication::setActiveWindow(&witness);
        panel->show();
        QApplication::processEvents();
    }

    bool settled()
    {
        return waitUntil([this] { return !state->isLoading(); }, 5000);
    }

    struct Shown {
        QString count;
        bool table;
        QString status;
        bool retry;
        bool footer;
        QString footerText;
        QString button; // empty: hidden
        bool buttonEnabled;
        bool spinner;
    };

    Shown shown() const
    {
        return { panel->countLabel()->text(),
                 !panel->scrollView()->isHidden(),
                 panel->statusStack()->isHidden() ? QString() : panel->statusTitle()->text(),
                 !panel->retryButton()->isHidden(),
                 !panel->footerStack()->isHidden(),
                 panel->footerLabel()->text(),
                 panel->moreButton()->isHidden() || panel->footerStack()->isHidden() ? QString()
                                                                                     : panel->moreButton()->text(),
                 panel->moreButton()->isEnabled(),
                 panel->bar()->isSearching() };
    }

    void expectShown(const Shown& expected, const char* situation) const
    {
        SCOPED_TRACE(situation);
        const Shown actual = shown();
        EXPECT_EQ(actual.count, expected.count);
        EXPECT_EQ(actual.table, expected.table);
        EXPECT_EQ(actual.status, expected.status);
        EXPECT_EQ(actual.retry, expected.retry);
        EXPECT_EQ(actual.footer, expected.footer);
        if (expected.footer) {
            EXPECT_EQ(actual.footerText, expected.footerText);
        }
        EXPECT_EQ(actual.button, expected.button);
        if (!expected.button.isEmpty()) {
            EXPECT_EQ(actual.buttonEnabled, expected.buttonEnabled);
        }
        EXPECT_EQ(actual.spinner, expected.spinner);
    }

    std::shared_ptr<GatedSearch> gate;
    std::unique_ptr<HistorySearchState> state;
    std::unique_ptr<HistorySearchViewController> panel;
    KeyWitness witness;
};

TEST_F(HistorySearchPanelTest, RendersEverySituationOfTheSearch)
{
    makePanel(2);
    expectShown({ "", false, "", false, false, "", "", false, false }, "idle");

    gate->held = true;
    panel->setQuery("budget");
    expectShown({ "", false, "Searching your history…", false, false, "", "", false, true }, "first page loading");
    gate->release();
    ASSERT_TRUE(settled());
    expectShown({ "2+ matches", true, "", false, true, "Newest matches first", "Load more", true, false },
                "results, more available");
    EXPECT_EQ(panel->visibleCells().size(), 2);

    gate->held = true;
    state->loadMore();
    expectShown({ "2+ matches", true, "", false, true, "Newest matches first", "Loading…", false, true },
                "loading more");
    gate->release();
    ASSERT_TRUE(settled());
    expectShown({ "3 matches", true, "", false, true, "All matches shown", "", false, false }, "all shown");

    // One result is one match.
    panel->setQuery("kitchen");
    ASSERT_TRUE(settled());
    expectShown({ "1 match", true, "", false, true, "All matches shown", "", false, false }, "one match");

    panel->setQuery("zebra");
    ASSERT_TRUE(settled());
    expectShown({ "", false, "No matches yet", false, false, "", "", false, false }, "no matches");

    gate->failing = true;
    panel->setQuery("budget review");
    ASSERT_TRUE(settled());
    expectShown({ "", false, "Search is unavailable", true, false, "", "", false, false }, "first page failed");
    EXPECT_EQ(panel->statusDetail()->text(), *state->errorMessage());

    // A later page fails: the results stay, the footer carries the error and Retry.
    gate->failing = false;
    QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->countLabel()->text(), "2+ matches");
    gate->failing = true;
    state->loadMore();
    ASSERT_TRUE(settled());
    expectShown({ "2+ matches", true, "", true, true, *state->errorMessage(), "Retry", true, false },
                "a later page failed");
    EXPECT_EQ(panel->footerLabel()->toolTip(), *state->errorMessage());

    gate->failing = false;
    QTest::mouseClick(panel->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(settled());
    expectShown({ "3 matches", true, "", false, true, "All matches shown", "", false, false }, "retried page");
}

TEST_F(HistorySearchPanelTest, SpacesOnlyDoNotEnterSearchMode)
{
    makePanel(50);
    QList<bool> modes;
    panel->onSearchModeChange = [&](bool searching) { modes.append(searching); };
    QTest::keyClicks(panel->bar()->field(), "   ");
    QApplication::processEvents();
    EXPECT_FALSE(panel->isSearching());
    EXPECT_TRUE(panel->statusStack()->isHidden());
    QTest::keyClicks(panel->bar()->field(), "budget");
    ASSERT_TRUE(settled());
    EXPECT_EQ(modes, QList<bool>({ true }));
    EXPECT_EQ(panel->events().size(), 3);
}

TEST_F(HistorySearchPanelTest, EscapeClearsTextAndOnlyThenIsConsumed)
{
    makePanel(50);
    QLineEdit* field = panel->bar()->field();
    QTest::keyClicks(field, "budget");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(panel->bar()->clearButton()->isHidden());

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(state->query(), "");
    EXPECT_TRUE(panel->bar()->clearButton()->isHidden());
    EXPECT_TRUE(witness.keys.isEmpty());

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(witness.keys, QList<int>({ Qt::Key_Escape }));

    // The clear button empties the query and leaves the field ready for typing.
    QTest::keyClicks(field, "garden");
    ASSERT_TRUE(settled());
    panel->bar()->clearButton()->setFocus();
    QTest::mouseClick(panel->bar()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(state->query(), "");
    EXPECT_TRUE(panel->bar()->clearButton()->isHidden());
    EXPECT_EQ(witness.focusWidget(), field);
}

TEST_F(HistorySearchPanelTest, ReturnRerunsTheFirstPageOrRetriesAFailure)
{
    makePanel(50);
    QLineEdit* field = panel->bar()->field();
    QTest::keyClicks(field, "budget");
    ASSERT_TRUE(settled());
    const int before = gate->requests;
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settled());
    EXPECT_EQ(gate->requests, before + 1);
    EXPECT_TRUE(witness.keys.isEmpty());

    gate->failing = true;
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(state->errorMessage().has_value());
    gate->failing = false;
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(state->errorMessage().has_value());
    EXPECT_EQ(panel->events().size(), 3);
}

TEST_F(HistorySearchPanelTest, PagingKeepsTheReadingPositionAndANewQueryGoesToTheTop)
{
    for (int i = 0; i < 30; ++i)
        service->store()->append(contentEvent(QStringLiteral("more-%1").arg(i), clock->now() - 5000 + i,
                                              QStringLiteral("budget line %1").arg(i)));
    Motion::setSnapshotMode(false);
    Motion::setReduceMotionOverride(false);
    makePanel(20);
    panel->setQuery("budget");
    ASSERT_TRUE(settled());
    // The first finished list of a query fades in; a further page does not fade again.
    const auto shownOpacity = [this] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel->scrollView()->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_LT(shownOpacity(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return shownOpacity() == 1.0; }, 2000));
    QScrollBar* bar = panel->scrollView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int position = bar->value();
    ASSERT_GT(position, 0);
    state->loadMore();
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->events().size(), 33);
    EXPECT_EQ(bar->value(), position);
    EXPECT_EQ(shownOpacity(), 1.0);

    panel->setQuery("line");
    ASSERT_TRUE(settled());
    EXPECT_EQ(bar->value(), 0);
    Motion::setReduceMotionOverride(std::nullopt);
}

TEST_F(HistorySearchPanelTest, RowHeightsAreMeasuredPerWidth)
{
    makePanel(50);
    panel->setQuery("budget");
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->rowHeight(-1), 140);
    EXPECT_EQ(panel->rowHeight(99), 140);
    for (qsizetype row = 0; row < panel->events().size(); ++row) {
        EXPECT_GE(panel->rowHeight(row), 121);
        EXPECT_LE(panel->rowHeight(row), 154);
    }
    // Rows are shown at the width of the list, one after the other.
    const QList<HistorySearchResultCell*> cells = panel->visibleCells();
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells.at(1)->geometry().top(), cells.at(0)->geometry().bottom() + 1);
    EXPECT_EQ(cells.at(0)->width(), panel->scrollView()->viewport()->width());
}

TEST_F(HistorySearchPanelTest, ComposingTextDoesNotReachTheSearch)
{
    makePanel(50);
    QLineEdit* field = panel->bar()->field();
    field->setFocus();
    QInputMethodEvent composing(QStringLiteral("yusuan"), {});
    QApplication::sendEvent(field, &composing);
    EXPECT_EQ(state->query(), "");
    EXPECT_FALSE(panel->isSearching());

    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("预算"));
    QApplication::sendEvent(field, &committed);
    EXPECT_EQ(state->query(), "预算");
    EXPECT_TRUE(panel->isSearching());
}

// The results list paints nothing of its own behind the rows: the panel's dark
// surface shows through, not the window colour a scroll area fills its widget with.
TEST_F(HistorySearchPanelTest, ResultsListShowsThePanelThrough)
{
    makePanel(2);
    panel->setQuery("budget");
    ASSERT_TRUE(settled());
    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->widget()->autoFillBackground());
    EXPECT_FALSE(scroll->viewport()->autoFillBackground());
}
