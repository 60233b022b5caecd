#include "Chat/ScriptedChatFacade.h"
#include "Chat/CompactChatSession.h"
#include "CloudAIEngine.h"
#include "L10n.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

using namespace zorvik;
using zorvik::test::ScriptedChatFacade;

namespace {

class ChatSessionTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1750000000.0);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    DayCalendar calendar = DayCalendar::system();
    ScriptedChatFacade facade;
    std::unique_ptr<CompactChatSession> session;

    void SetUp() override { make(); }
    void make()
    {
        session = std::make_unique<CompactChatSession>(
            facade, clock->now(), CompactChatSession::Dependencies { clock, scheduler, calendar });
    }
    QString assistantID(const QUuid& id) const { return SavedAnswer::uuidText(id) + "-assistant"; }
};

TEST_F(ChatSessionTest, AskSendsTheTrimmedQuestionForTheSelectedDayAndShowsItAsPending)
{
    session->setDraft("  What did I do?\n");
    session->ask(session->draft());
    ASSERT_EQ(facade.asked.size(), 1);
    const Instant day = calendar.startOfDay(clock->now());
    EXPECT_EQ(facade.asked[0], std::make_tuple(QString("What did I do?"), day, calendar.startOfDay(day, 1)));
    EXPECT_TRUE(session->draft().isEmpty());
    ASSERT_EQ(session->messages().size(), 1);
    EXPECT_EQ(session->messages()[0].id, "pending-question");
    EXPECT_EQ(session->messages()[0].text, "What did I do?");
    EXPECT_TRUE(session->isRunning());

    // Blank questions and questions while a request runs do nothing.
    session->ask("another");
    facade.running = false;
    session->setDraft(" \n\t");
    session->ask(session->draft());
    EXPECT_EQ(facade.asked.size(), 1);
    EXPECT_EQ(session->draft(), " \n\t");
}

TEST_F(ChatSessionTest, TheSameQuestionTwiceMatchesTheSecondAnswer)
{
    session->ask("Same?");
    const QUuid first = facade.answer("Same?", "First answer");
    ASSERT_TRUE(session->replyPresentation());
    EXPECT_EQ(session->replyPresentation()->messageID, assistantID(first));

    clock->advance(3);
    session->ask("Same?");
    clock->advance(2);
    const QUuid second = facade.answer("Same?", "Second answer");
    ASSERT_TRUE(session->replyPresentation());
    EXPECT_EQ(session->replyPresentation()->messageID, assistantID(second));
    EXPECT_DOUBLE_EQ(session->replyPresentation()->generationDuration, 2.0);

    const auto& messages = session->messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[0].id, SavedAnswer::uuidText(first) + "-user");
    EXPECT_EQ(messages[3].id, assistantID(second));
    EXPECT_EQ(messages[3].generationDuration, 2.0);
    EXPECT_EQ(messages[1].role, CompactChatMessage::Role::assistant);
}

TEST_F(ChatSessionTest, ProgressShowsOnlyAfterTwoTenthsOfASecondAndFallsWhenTheRequestEnds)
{
    session->ask("Quick?");
    scheduler->advance(0.19);
    facade.answer("Quick?", "Done");
    scheduler->advance(1);
    EXPECT_FALSE(session->showsProgress());

    session->ask("Slow?");
    scheduler->advance(0.19);
    EXPECT_FALSE(session->showsProgress());
    scheduler->advance(0.02);
    EXPECT_TRUE(session->showsProgress());
    facade.progress = "Reading activity details…";
    Q_EMIT facade.didChange();
    EXPECT_TRUE(session->showsProgress());
    EXPECT_EQ(session->status(), "Reading activity details…");
    facade.answer("Slow?", "Done");
    EXPECT_FALSE(session->showsProgress());
}

TEST_F(ChatSessionTest, AnEndedRequestReturnsTheQuestionOnlyIntoAnEmptyDraft)
{
    session->ask("Cancelled question");
    session->cancel();
    EXPECT_EQ(facade.cancels, 1);
    EXPECT_EQ(session->draft(), "Cancelled question");
    EXPECT_TRUE(session->messages().isEmpty());
    EXPECT_FALSE(session->errorMessage());

    session->ask(session->draft());
    session->setDraft("typed meanwhile");
    facade.lastRequest = true;
    facade.fail("The model could not be reached.");
    EXPECT_EQ(session->draft(), "typed meanwhile");
    EXPECT_EQ(session->errorMessage(), QString("The model could not be reached."));
    EXPECT_TRUE(session->canRetry());
    session->retry();
    EXPECT_EQ(facade.retries, 1);
    EXPECT_EQ(session->draft(), "typed meanwhile");
}

TEST_F(ChatSessionTest, ARefusalIsKeptUntilTheNextAcceptedQuestion)
{
    facade.acceptsQuestions = false;
    facade.refusal = "Questions can be at most 2000 characters.";
    const QString longQuestion(2001, QChar('a'));
    session->setDraft(longQuestion);
    session->ask(longQuestion);
    EXPECT_EQ(session->errorMessage(), facade.refusal);
    EXPECT_EQ(session->draft(), longQuestion);
    EXPECT_TRUE(session->messages().isEmpty());
    // The facade's later notifications do not wipe the refusal off the error line.
    facade.error.reset();
    Q_EMIT facade.didChange();
    EXPECT_EQ(session->errorMessage(), facade.refusal);

    facade.refusal.reset();
    session->ask("short");
    EXPECT_EQ(session->errorMessage(), L10n::tr("That question couldn't be sent."));

    facade.acceptsQuestions = true;
    session->ask("short");
    EXPECT_FALSE(session->refusedQuestion());
    EXPECT_FALSE(session->errorMessage());
}

TEST_F(ChatSessionTest, TheReplyPresentationExpiresAfterTheRevealTime)
{
    struct Case {
        int characters;
        double expiry;
    };
    for (const Case& c : { Case { 10, 0.65 }, Case { 40, 0.65 }, Case { 900, 4.7 } }) {
        session->ask("Q");
        facade.answer("Q", QString(c.characters, QChar('x')));
        ASSERT_TRUE(session->replyPresentation()) << c.characters;
        scheduler->advance(c.expiry - 0.01);
        EXPECT_TRUE(session->replyPresentation()) << c.characters;
        scheduler->advance(0.02);
        EXPECT_FALSE(session->replyPresentation()) << c.characters;
    }
}

TEST_F(ChatSessionTest, FinishingOnlyEndsThePresentationItNames)
{
    session->ask("Q");
    const QUuid id = facade.answer("Q", "An answer");
    session->finishReplyPresentation("someone-else");
    EXPECT_TRUE(session->replyPresentation());
    session->finishReplyPresentation(assistantID(id));
    EXPECT_FALSE(session->replyPresentation());
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

TEST_F(ChatSessionTest, AnswersLeavingTheFacadeTakeTheirMessagesAndPresentationAlong)
{
    int flips = 0;
    session->onOverviewVisibilityChange = [&] { ++flips; };
    EXPECT_TRUE(session->showsOverview());
    session->ask("Q");
    EXPECT_FALSE(session->showsOverview());
    EXPECT_EQ(flips, 1);
    facade.answer("Q", "A");
    facade.saved.clear();
    Q_EMIT facade.didChange();
    EXPECT_TRUE(session->messages().isEmpty());
    EXPECT_FALSE(session->replyPresentation());
    // Once a conversation was shown the overview stays away until asked for.
    EXPECT_FALSE(session->showsOverview());
    session->setOverviewRequested(true);
    session->setOverviewRequested(true);
    EXPECT_TRUE(session->showsOverview());
    EXPECT_EQ(flips, 2);
}

TEST_F(ChatSessionTest, NeedsConfigurationWithoutCloudSwitchOrKey)
{
    EXPECT_FALSE(session->needsConfiguration());
    facade.keyStored = false;
    Q_EMIT facade.didChange();
    EXPECT_TRUE(session->needsConfiguration());
    facade.keyStored = true;
    facade.config.cloudEnabled = false;
    Q_EMIT facade.didChange();
    EXPECT_TRUE(session->needsConfiguration());
}

TEST_F(ChatSessionTest, AnswersWithoutEvidenceCarryTheTip)
{
    facade.saved.append(SavedAnswer { QUuid::createUuid(), "Q", { L10n::tr(CloudAIEngine::noEvidenceText) + "\n", {} } });
    facade.saved.append(SavedAnswer { QUuid::createUuid(), "Q", { "Plenty of evidence.", { "event-1" } } });
    make();
    ASSERT_EQ(session->messages().size(), 4);
    EXPECT_TRUE(session->messages()[1].notice);
    EXPECT_FALSE(session->messages()[3].notice);
    EXPECT_EQ(session->messages()[3].sourceEventIDs, QStringList { "event-1" });
    EXPECT_FALSE(session->showsOverview());
}

} // namespace

namespace {

TEST_F(ChatSessionTest, TheTranscriptIsBuiltInsideConstructionForTheStartOfTheDay)
{
    const Instant afternoon = calendar.instant(2026, 3, 14, 15, 42);
    const QUuid id = QUuid::createUuid();
    facade.saved.append(SavedAnswer { id, "What happened?", { "A quiet day.", { "event-7" } } });
    session = std::make_unique<CompactChatSession>(facade, afternoon,
                                                   CompactChatSession::Dependencies { clock, scheduler, calendar });
    // Nothing was announced: the first rebuild ran inside the constructor.
    EXPECT_EQ(session->day(), calendar.instant(2026, 3, 14, 0, 0));
    ASSERT_EQ(session->messages().size(), 2);
    EXPECT_EQ(session->messages()[0].id, id.toString(QUuid::WithoutBraces).toUpper() + "-user");
    EXPECT_EQ(session->messages()[1].id, id.toString(QUuid::WithoutBraces).toUpper() + "-assistant");
    EXPECT_EQ(session->messages()[1].sourceEventIDs, QStringList { "event-7" });
    session->setDay(afternoon + 86400);
    EXPECT_EQ(session->day(), calendar.startOfDay(afternoon, 1));
}

TEST_F(ChatSessionTest, OnlyItsOwnFacadeRebuildsTheSession)
{
    ScriptedChatFacade other;
    int changes = 0;
    QObject::connect(session.get(), &CompactChatSession::changed, [&] { ++changes; });
    facade.saved.append(SavedAnswer { QUuid::createUuid(), "Q", { "A", {} } });
    Q_EMIT other.didChange();
    EXPECT_TRUE(session->messages().isEmpty());
    EXPECT_EQ(changes, 0);
    Q_EMIT facade.didChange();
    EXPECT_EQ(session->messages().size(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ChatSessionTest, ARebuildIsAnnouncedOnceWithTheRevealAlreadyInPlace)
{
    session->ask("How long?");
    struct Seen {
        bool running;
        bool revealing;
    };
    QList<Seen> seen;
    QObject::connect(session.get(), &CompactChatSession::changed,
                     [&] { seen.append({ session->isRunning(), session->replyPresentation().has_value() }); });
    facade.answer("How long?", "Long enough.");
    // Observers never see a run that ended without its answer marked for the reveal.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen[0].running);
    EXPECT_TRUE(seen[0].revealing);
}

TEST(ChatSessionNotice, ComparesTrimmedCanonicalTextsOfTheInterfaceLanguage)
{
    const QString noEvidence = L10n::tr(CloudAIEngine::noEvidenceText);
    const QString emptyRange = L10n::tr(CloudAIEngine::emptyCoverageText);
    const QString chinese = L10n::text(CloudAIEngine::noEvidenceText, AppLanguage::simplifiedChinese);
    ASSERT_NE(chinese, noEvidence);
    const struct {
        const char* name;
        QString text;
        bool carriesTip;
    } cases[] = {
        { "no evidence", noEvidence, true },
        { "empty range", emptyRange, true },
        { "blank lines and spaces around", "\n\n  " + emptyRange + " \n", true },
        { "within a longer text", "Here is what I found. " + noEvidence, false },
        { "saved in the other language", chinese, false },
        { "an ordinary answer", "You wrote the report.", false },
    };
    for (const auto& row : cases) {
        const SavedAnswer answer { QUuid::createUuid(), "Q", { row.text, {} } };
        EXPECT_EQ(CompactChatSession::notice(answer).has_value(), row.carriesTip) << row.name;
    }
    // Composed and decomposed forms of the same text are the same answer.
    EXPECT_TRUE(CompactChatSession::isCanonicallyEqual(QString::fromUtf8("caf\u00e9"), QString::fromUtf8("cafe\u0301")));
    EXPECT_FALSE(CompactChatSession::isCanonicallyEqual(QStringLiteral("cafe"), QString::fromUtf8("cafe\u0301")));
}

TEST_F(ChatSessionTest, ReplyTimesLeaveWithTheirAnswers)
{
    session->ask("Timed?");
    clock->advance(3.5);
    const QUuid id = facade.answer("Timed?", "Yes.");
    ASSERT_EQ(session->messages().size(), 2);
    EXPECT_EQ(session->messages()[1].generationDuration, std::optional<double>(3.5));

    // The answer leaves and comes back: its time was dropped with it.
    const QList<SavedAnswer> saved = facade.saved;
    facade.saved.clear();
    Q_EMIT facade.didChange();
    EXPECT_TRUE(session->messages().isEmpty());
    facade.saved = saved;
    Q_EMIT facade.didChange();
    ASSERT_EQ(session->messages().size(), 2);
    EXPECT_EQ(session->messages()[1].id, assistantID(id));
    EXPECT_FALSE(session->messages()[1].generationDuration);
}

} // namespace
