#include "Chat/ChatComposer.h"
#include "Chat/ChatMessageRow.h"
#include "Chat/ChatNotice.h"
#include "Shared/ChatOverviewState.h"
#include "Chat/ChatTranscript.h"
#include "Chat/CompactChatSession.h"
#include "Chat/CompactChatView.h"
#include "Chat/ScriptedChatFacade.h"
#include "Home/HomeWidgetStore.h"
#include "ManualScheduler.h"
#include "Motion.h"
#include "UserDefaults.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik;
using zorvik::test::ScriptedChatFacade;

namespace {

class ChatPageTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath("defaults.conf") };
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1750000000.0);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    ScriptedChatFacade facade;
    ChatOverviewState overview;
    std::unique_ptr<CompactChatSession> session;
    std::unique_ptr<QWidget> window;
    CompactChatView* view = nullptr;
    QStringList settingsOpened;

    void TearDown() override
    {
        window.reset();
        session.reset();
        Motion::setReduceMotionOverride(std::nullopt);
    }

    void addAnswers(int count)
    {
        for (int i = 0; i < count; ++i) {
            SavedAnswer answer;
            answer.id = QUuid::createUuid();
            answer.question = QStringLiteral("Question %1?").arg(i);
            answer.answer.text = QStringLiteral("An answer long enough to take a few lines of the transcript, so that "
                                                "several of them fill more than the visible height. Number %1.")
                                     .arg(i);
            facade.saved.append(answer);
        }
    }

    void make(const std::function<void(HomeWidgetStore&)>& layout = {}, bool isPreview = false)
    {
        // The page goes before the session it reads.
        window.reset();
        session = std::make_unique<CompactChatSession>(
            facade, clock->now(), CompactChatSession::Dependencies { clock, scheduler, DayCalendar::system() });
        auto* widgets = new HomeWidgetStore(defaults);
        if (layout)
            layout(*widgets);
        CompactChatView::Actions actions;
        actions.onSettings = [this] { settingsOpened.append("settings"); };
        window = std::make_unique<QWidget>();
        view = new CompactChatView(*session, overview, widgets, nullptr, nullptr, isPreview, actions,
                                   CompactChatView::Dependencies { clock, scheduler }, window.get());
        view->setGeometry(0, 0, 380, 480);
        window->resize(380, 480);
        window->show();
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QScrollBar& bar() const { return *view->transcript()->verticalScrollBar(); }
    bool jumpShown() const { return !view->jumpButton()->isHidden(); }
};

TEST_F(ChatPageTest, AQuestionJumpsToTheEndEvenWhenScrolledUpAnAnswerDoesNot)
{
    Motion::setReduceMotionOverride(true);
    addAnswers(6);
    make();
    ASSERT_GT(bar().maximum(), 0);
    EXPECT_EQ(bar().value(), bar().maximum());
    EXPECT_FALSE(jumpShown());

    // The reader scrolls up.
    view->transcriptController().setFollowsLatest(false);
    bar().setValue(0);
    EXPECT_TRUE(jumpShown());

    // A new answer (its last message is the assistant's) leaves the position alone.
    addAnswers(1);
    Q_EMIT facade.didChange();
    settle();
    EXPECT_EQ(bar().value(), 0);
    EXPECT_TRUE(jumpShown());

    // A question just sent goes to the end and follows again.
    session->ask("One more?");
    settle();
    EXPECT_TRUE(view->transcriptController().followsLatest());
    EXPECT_EQ(bar().value(), bar().maximum());
    EXPECT_FALSE(jumpShown());

    // The jump button never shows over the overview.
    view->transcriptController().setFollowsLatest(false);
    session->setOverviewRequested(true);
    settle();
    EXPECT_FALSE(jumpShown());
}

// With motion on, in a conversation longer than the panel: "Your widgets"
// scrolls all the way up to the cards (which arrive in the same moment and
// change the height), and "Back to conversation" returns to the latest message.
TEST_F(ChatPageTest, TheWidgetsToggleReachesTheCardsAndReturnsToTheLatestMessageWithMotion)
{
    Motion::setReduceMotionOverride(false);
    addAnswers(12);
    make();
    ASSERT_FALSE(session->showsOverview());
    ASSERT_GT(bar().maximum(), 2 * view->transcript()->viewport()->height()) << "a transcript longer than the panel";
    ASSERT_EQ(bar().value(), bar().maximum());
    QWidget* viewport = view->transcript()->viewport();

    QAbstractButton& toggle = view->composer()->widgetsButton();
    ASSERT_EQ(toggle.accessibleName(), "Your widgets");
    toggle.click();
    ASSERT_TRUE(session->showsOverview());
    EXPECT_EQ(toggle.accessibleName(), "Back to conversation");
    ASSERT_NE(view->cards(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar().value() == 0 && !view->transcript()->isScrolling(); }, 5000))
        << "stopped at " << bar().value() << " of " << bar().maximum();
    settle();
    EXPECT_EQ(bar().value(), 0) << "the cards' own loading moves nothing";
    EXPECT_GE(view->cards()->mapTo(viewport, QPoint(0, 0)).y(), 0) << "the cards' top is in view";
    EXPECT_FALSE(view->transcriptController().followsLatest());
    EXPECT_FALSE(jumpShown());

    toggle.click();
    ASSERT_FALSE(session->showsOverview());
    scheduler->advance(CompactChatView::collapseResetDelay + 0.1);
    // The cards leave, the scroll runs on to the latest message and the jump
    // button fades out: it is over once the page stands at the bottom with nothing moving.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return view->cards() == nullptr && !view->transcript()->isScrolling()
                && bar().value() == bar().maximum() && !jumpShown();
        },
        5000))
        << "stopped at " << bar().value() << " of " << bar().maximum() << (jumpShown() ? ", the jump shown" : "");
    settle();
    EXPECT_TRUE(view->transcriptController().followsLatest());
    EXPECT_EQ(bar().value(), bar().maximum());
    ChatMessageRow* last = view->rows().last();
    EXPECT_LE(last->mapTo(viewport, QPoint(0, last->height())).y(), viewport->height()) << "the latest message in view";
    EXPECT_FALSE(jumpShown());
}

TEST_F(ChatPageTest, TheComposerTakesFocusOnlyAfterARunThatEndedWithoutErrorOrReveal)
{
    Motion::setReduceMotionOverride(false);
    const struct {
        const char* name;
        std::function<void(ScriptedChatFacade&)> end;
        bool focuses;
    } cases[] = {
        { "cancelled", [](ScriptedChatFacade& facade) { facade.cancel(); }, true },
        { "failed", [](ScriptedChatFacade& facade) { facade.fail("It broke."); }, false },
        { "answered, reveal running", [](ScriptedChatFacade& facade) { facade.answer("Q", "An answer."); }, false },
    };
    for (const auto& row : cases) {
        facade.saved.clear();
        facade.error.reset();
        make();
        session->ask("Q");
        settle();
        const int before = session->composerFocusRevision();
        row.end(facade);
        settle();
        EXPECT_EQ(session->composerFocusRevision() > before, row.focuses) << row.name;
    }
}

TEST_F(ChatPageTest, HidingAndShowingTheOverviewWithinTheCollapseKeepsTheCards)
{
    Motion::setReduceMotionOverride(false);
    make();
    ASSERT_TRUE(session->showsOverview());
    ASSERT_NE(view->cards(), nullptr);
    const int natural = view->cardMeasuredHeight();
    ASSERT_GT(natural, 0);

    session->ask("Q");
    EXPECT_TRUE(view->isCollapsingCards());
    EXPECT_EQ(view->cardCollapseHeight(), std::optional<int>(natural));
    ASSERT_NE(view->cards(), nullptr) << "the cards stay while they collapse";

    session->setOverviewRequested(true);
    EXPECT_FALSE(view->isCollapsingCards());
    EXPECT_EQ(view->cardCollapseHeight(), std::nullopt);
    scheduler->advance(CompactChatView::collapseResetDelay + 0.1);
    ASSERT_NE(view->cards(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->cards() && view->cards()->height() == natural; }, 5000))
        << "the cards stand at " << (view->cards() ? view->cards()->height() : -1) << " of " << natural;

    // Hidden for good: the cards leave once the collapse is over.
    session->setOverviewRequested(false);
    EXPECT_TRUE(view->isCollapsingCards());
    scheduler->advance(CompactChatView::collapseResetDelay + 0.1);
    EXPECT_EQ(view->cards(), nullptr);
    EXPECT_FALSE(view->isCollapsingCards());
}

TEST_F(ChatPageTest, AnEarlierCollapsesEndNeverCutsALaterCollapseShort)
{
    Motion::setReduceMotionOverride(false);
    make();
    ASSERT_GT(view->cardMeasuredHeight(), 0);

    // Hidden, shown and hidden again, all within one collapse.
    session->ask("Q");
    ASSERT_TRUE(view->isCollapsingCards());
    session->setOverviewRequested(true);
    scheduler->advance(0.2);
    session->setOverviewRequested(false);
    ASSERT_TRUE(view->isCollapsingCards());

    // The first collapse's end passes: the second one runs on.
    scheduler->advance(CompactChatView::collapseResetDelay - 0.2 + 0.05);
    EXPECT_TRUE(view->isCollapsingCards());
    EXPECT_NE(view->cards(), nullptr);

    scheduler->advance(0.2);
    EXPECT_FALSE(view->isCollapsingCards());
    EXPECT_EQ(view->cards(), nullptr);
}

TEST_F(ChatPageTest, SetUpOffersFollowTheConfigurationAndTheLayout)
{
    facade.keyStored = false;
    // With the "Today" card visible (the built-in layout) the cards offer no set-up button.
    make();
    EXPECT_NE(view->cards(), nullptr);
    EXPECT_EQ(view->setUpButton(), nullptr);

    make([](HomeWidgetStore& store) {
        store.setWidgets({ { "builtin.savedMoments", HomeWidgetKind::Case::savedMoments, true, 2 } });
    });
    ASSERT_NE(view->setUpButton(), nullptr);
    static_cast<QPushButton*>(view->setUpButton())->click();
    EXPECT_EQ(settingsOpened, QStringList { "settings" });

    // No message and no overview: the empty state, with set-up instead of the starters.
    addAnswers(1);
    Q_EMIT facade.didChange();
    facade.saved.clear();
    Q_EMIT facade.didChange();
    // The cards collapse first, then the empty state takes their place.
    scheduler->advance(CompactChatView::collapseResetDelay + 0.1);
    settle();
    ASSERT_FALSE(session->showsOverview());
    ASSERT_NE(view->emptyState(), nullptr);
    const QList<QLabel*> labels = view->emptyState()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == "Connect a model to start chatting."; }));
    EXPECT_TRUE(view->starterButtons().isEmpty());
    EXPECT_NE(view->emptyState()->findChild<QPushButton*>("chat-set-up-ai"), nullptr);

    // Configured: the three starters, a click asks.
    facade.keyStored = true;
    Q_EMIT facade.didChange();
    settle();
    const QList<QAbstractButton*> starters = view->starterButtons();
    ASSERT_EQ(starters.size(), 3);
    EXPECT_EQ(starters[0]->accessibleName(), "What did I work on today?");
    starters[0]->click();
    ASSERT_EQ(facade.asked.size(), 1);
    EXPECT_EQ(std::get<0>(facade.asked[0]), "What did I work on today?");
}

TEST_F(ChatPageTest, TheComposerArrivesAfterItsDelayOrAtOnceWithoutMotionOrInPreview)
{
    const struct {
        const char* name;
        bool reduceMotion;
        bool preview;
        bool atOnce;
    } cases[] = {
        { "motion", false, false, false },
        { "reduce motion", true, false, true },
        { "preview", false, true, true },
    };
    for (const auto& row : cases) {
        Motion::setReduceMotionOverride(row.reduceMotion);
        make({}, row.preview);
        EXPECT_EQ(view->composerArrived(), row.atOnce) << row.name;
        scheduler->advance(CompactChatView::composerArrivalDelay + 0.01);
        EXPECT_TRUE(view->composerArrived()) << row.name;
    }
    // Without motion a conversation's start takes the cards away at once.
    Motion::setReduceMotionOverride(true);
    ASSERT_NE(view->cards(), nullptr);
    session->ask("Q");
    EXPECT_EQ(view->cards(), nullptr);
    EXPECT_FALSE(view->isCollapsingCards());
}

TEST_F(ChatPageTest, AQuestionRisesAndAnAnswerFadesOrBothShowAtOnceWithoutMotion)
{
    for (const bool reduce : { false, true }) {
        Motion::setReduceMotionOverride(reduce);
        facade.saved.clear();
        make();
        session->setDraft("Where did the time go?");
        view->composer()->onSubmit();
        settle();
        ASSERT_EQ(view->rows().size(), 1);
        ChatMessageRow* question = view->rows().first();
        if (reduce) {
            EXPECT_EQ(question->graphicsEffect(), nullptr) << "drawn at its place, fully opaque";
            EXPECT_EQ(Motion::slideOffset(question), 0);
        } else {
            EXPECT_NE(question->graphicsEffect(), nullptr) << "fading in";
            EXPECT_GT(Motion::slideOffset(question), 0.5) << "still low, rising";
        }

        facade.answer("Where did the time go?", "Mostly in the editor.");
        settle();
        ASSERT_EQ(view->rows().size(), 2);
        ChatMessageRow* answer = view->rows().last();
        EXPECT_EQ(Motion::slideOffset(answer), 0) << "an answer never slides";
        EXPECT_EQ(answer->graphicsEffect() != nullptr, !reduce) << "an answer fades only with motion";

        // Either way both end at their place, opaque, with nothing left of the motion.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (ChatMessageRow* row : view->rows()) {
                    if (Motion::slideOffset(row) != 0 || row->graphicsEffect() != nullptr)
                        return false;
                }
                return true;
            },
            5000));
        for (ChatMessageRow* row : view->rows()) {
            EXPECT_EQ(Motion::slideOffset(row), 0) << (reduce ? "reduced" : "animated");
            EXPECT_EQ(row->graphicsEffect(), nullptr) << (reduce ? "reduced" : "animated");
        }
    }
}

TEST_F(ChatPageTest, TheErrorNoticeOffersRetryOnlyWhenThereIsSomethingToRepeat)
{
    addAnswers(1);
    facade.error = "The request failed.";
    make();
    ASSERT_NE(view->errorNotice(), nullptr);
    EXPECT_EQ(view->errorNotice()->objectName(), "chat-error");
    EXPECT_EQ(view->errorNotice()->actionButton(), nullptr) << "no last request";

    facade.lastRequest = true;
    Q_EMIT facade.didChange();
    ASSERT_NE(view->errorNotice()->actionButton(), nullptr);
    view->errorNotice()->actionButton()->click();
    EXPECT_EQ(facade.retries, 1);

    facade.running = true;
    Q_EMIT facade.didChange();
    EXPECT_EQ(view->errorNotice()->actionButton(), nullptr) << "not while running";
}

} // namespace
