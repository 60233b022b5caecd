#include "ActivityServiceTestSupport.h"

#include "AI/AIService.h"
#include "Chat/ChatFacade.h"
#include "Chat/ChatMessageRow.h"
#include "Chat/ChatReplyText.h"
#include "Chat/CompactChatSession.h"

#include "AICredentialError.h"
#include "AIError.h"
#include "AIResultStore.h"
#include "CancellationError.h"
#include "Dispatch.h"
#include "FakeModelServer.h"
#include "JsonDecodeError.h"
#include "Redaction/Redaction.h"
#include "TodoStore.h"

#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMap>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace zorvik::test {
namespace {

/// Keys in memory, with every call counted.
class FakeCredentials final : public AICredentialStoring {
public:
    bool containsKey(const QString& account) override
    {
        ++checks;
        if (failure)
            throw AICredentialError(*failure);
        return keys.contains(account);
    }
    std::optional<QString> key(const QString& account, bool allowInteraction) override
    {
        reads.append(allowInteraction);
        if (failure)
            throw AICredentialError(*failure);
        if (!keys.contains(account))
            return std::nullopt;
        return keys.value(account);
    }
    void save(const QString& key, const QString& account) override
    {
        if (failure)
            throw AICredentialError(*failure);
        keys.insert(account, key);
        ++saves;
    }
    void remove(const QString& account) override { keys.remove(account); }
    /// With `promptOpen`, an interactive read waits as the keyring does while
    /// its unlock prompt is open: it answers when the test takes it from
    /// `pendingReads`.
    void readKey(const QString& account, KeyCompletion completion) override
    {
        if (!promptOpen) {
            AICredentialStoring::readKey(account, std::move(completion));
            return;
        }
        reads.append(true);
        pendingReads.append(std::move(completion));
    }

    QMap<QString, QString> keys;
    bool promptOpen = false;
    QList<KeyCompletion> pendingReads;
    std::optional<int32_t> failure;
    int checks = 0;
    int saves = 0;
    QList<bool> reads;
};

/// A gate a fake model call waits at until the test opens it (or the request is cancelled).
struct Gate {
    std::atomic<bool> open { false };
    std::atomic<int> waiting { 0 };
    void wait(const CancellationToken& cancellation)
    {
        ++waiting;
        while (!open.load() && !cancellation.isCancelled())
            QThread::msleep(2);
    }
};

/// Answers with a scripted text; the first answers may wait at a gate.
class FakeEngine final : public ZorvikAIEngine {
public:
    struct Script {
        std::atomic<int> calls { 0 };
        QStringList answers;
        std::shared_ptr<Gate> gate;
        /// Only the first call waits at the gate.
        bool gateFirstOnly = true;
        /// Whether the fake ignores cancellation while it waits (a late answer).
        bool ignoresCancellation = false;
        std::function<void(TodoToolSession&)> editTodos;
    };
    explicit FakeEngine(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    DailyReview review(const ReviewInput&, const AIProgress&, const CancellationToken&) override
    {
        ++m_script->calls;
        DailyReview review;
        review.headline = QStringLiteral("A focused day");
        return review;
    }
    HistoryAnswer answer(const QString& question, AIHistoryQuerying&, const QString&, const AIProgress& progress,
                         const CancellationToken& cancellation) override
    {
        const int call = m_script->calls++;
        progress(QStringLiteral("Reading your history…"));
        if (m_script->gate && (call == 0 || !m_script->gateFirstOnly))
            m_script->gate->wait(m_script->ignoresCancellation ? CancellationToken::none() : cancellation);
        HistoryAnswer answer;
        answer.text = call < m_script->answers.size() ? m_script->answers.at(call) : question;
        return answer;
    }
    void reconcileTodos(const ReviewInput&, TodoToolSession& session, const CancellationToken& cancellation) override
    {
        ++m_script->calls;
        session.list();
        if (m_script->editTodos)
            m_script->editTodos(session);
        if (m_script->gate)
            m_script->gate->wait(cancellation);
    }
    MorningNote morningNote(const MorningNoteInput&, const CancellationToken& cancellation) override
    {
        ++m_script->calls;
        if (m_script->gate)
            m_script->gate->wait(cancellation);
        return MorningNote{};
    }

private:
    std::shared_ptr<Script> m_script;
};

const QString endpoint = QStringLiteral("https://api.example.com/v1");
const QString secretKey = QStringLiteral("sk-test-4f9a1c77e2b0");

class AIServiceTest : public ActivityServiceTest {
protected:
    AIConfiguration cloud(const QString& baseURL = endpoint) const
    {
        AIConfiguration configuration;
        configuration.baseURL = baseURL;
        configuration.model = QStringLiteral("test-model");
        configuration.cloudEnabled = true;
        return configuration;
    }

    AIService& makeAI(bool withHistory = true)
    {
        makeService(withHistory);
        AIService::Dependencies dependencies;
        dependencies.engineFactory = [script = script, this](const AIConfiguration& configuration, const QString& key) {
            factoryKeys.append(key);
            factoryConfigurations.append(configuration);
            return std::make_unique<FakeEngine>(script);
        };
        dependencies.connectionTester = [](const AIConfiguration&, const QString&, const CancellationToken&) {};
        dependencies.prepareReview = [this](ActivityStore& store, Instant day, const DayCalendar& days, bool, qint64,
                                            const RedactionOptions&, const CancellationToken&) {
            AIService::PreparedReview prepared;
            prepared.input.date = day;
            prepared.revision = store.historyRevision();
            for (const ActivityEvent& event : store.events(day, days, 100))
                prepared.sourceEventIDs.append(event.id);
            ++preparations;
            return prepared;
        };
        dependencies.clock = clock;
        dependencies.calendar = calendar;
        dependencies.didSaveResult = [this] {
            if (afterSave)
                afterSave();
        };
        ai = std::make_unique<AIService>(*service, defaults, credentials, log, dependencies);
        QObject::connect(ai.get(), &AIService::credentialsDidChange, [this] { ++credentialSignals; });
        return *ai;
    }

    /// Saves a cloud configuration with the key, as the settings page does.
    void configure()
    {
        ai->saveConfiguration(cloud(), secretKey);
        credentialSignals = 0;
    }

    /// One stored moment; returns it.
    ActivityEvent storeMoment(const QString& note = QStringLiteral("Pay the invoice"))
    {
        service->saveMoment(ActivityContext { "zorvik.manual", "Personal note", std::nullopt, std::nullopt }, note);
        settle();
        return service->store()->events(clock->now(), calendar, 10).front();
    }

    QList<SavedAnswer> savedAnswers()
    {
        return AIResultStore(resultsFolder()).load(service->store()->historyRevision(), clock->now()).answers;
    }

    bool idle() { return waitUntil([this] { return !ai->isRunning(); }); }

    std::shared_ptr<FakeCredentials> credentials = std::make_shared<FakeCredentials>();
    std::shared_ptr<FakeEngine::Script> script = std::make_shared<FakeEngine::Script>();
    std::unique_ptr<AIService> ai;
    QList<QString> factoryKeys;
    QList<AIConfiguration> factoryConfigurations;
    std::function<void()> afterSave;
    int preparations = 0;
    int credentialSignals = 0;

    void TearDown() override
    {
        if (script->gate)
            script->gate->open = true;
        ai.reset();
    }
};

QString messageOf(AIError::Case errorCase) { return AIError(errorCase).errorDescription(); }

std::exception_ptr errorOf(const auto& result) { return result ? result->error() : nullptr; }

TEST_F(AIServiceTest, WithoutStoredSettingsEveryRequestFailsWithCloudDisabled)
{
    defaults.setValue(AIService::configurationKey, QByteArray("{not json"));
    makeAI();
    EXPECT_EQ(ai->configuration(), AIService::defaultConfiguration());
    EXPECT_EQ(ai->configuration().model, "deepseek-flash");
    EXPECT_TRUE(ai->configuration().baseURL.startsWith("https://") && ai->configuration().baseURL.endsWith("/v1"));
    EXPECT_EQ(ai->status(), "Ready when you are.");

    EXPECT_FALSE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    EXPECT_EQ(ai->errorMessage(), messageOf(AIError::Case::cloudDisabled));
    EXPECT_FALSE(ai->isRunning());

    std::optional<AsyncResult<MorningNote>> note;
    ai->morningNote(MorningNoteInput {}, [&](AsyncResult<MorningNote> result) { note = std::move(result); });
    ASSERT_TRUE(note);
    EXPECT_EQ(AIService::safeMessage(note->error()), messageOf(AIError::Case::cloudDisabled));
    EXPECT_EQ(script->calls, 0);
    EXPECT_TRUE(factoryKeys.isEmpty());
    // Undecodable data stays until the next save replaces it.
    EXPECT_EQ(defaults.value(AIService::configurationKey).toByteArray(), QByteArray("{not json"));
}

TEST_F(AIServiceTest, SavingSettingsStoresKeysPerNormalisedEndpointAndKeepsASavedKeyForABlankOne)
{
    makeAI();
    ai->saveConfiguration(cloud(" https://api.example.com/v1// \n"), "  " + secretKey + " ");
    EXPECT_EQ(credentials->keys, (QMap<QString, QString> { { endpoint, secretKey } }));
    EXPECT_EQ(ai->configuration().baseURL, endpoint);
    EXPECT_EQ(credentialSignals, 1);
    EXPECT_EQ(ai->status(), "Settings saved. Automatic AI summaries are controlled in Settings.");
    const QByteArray stored = defaults.value(AIService::configurationKey).toByteArray();
    EXPECT_EQ(AIConfiguration::fromJson(QJsonDocument::fromJson(stored).object()), ai->configuration());

    for (const QString& variant : { QStringLiteral("https://api.example.com/v1/"),
                                    QStringLiteral("  https://api.example.com/v1"),
                                    QStringLiteral("https://api.example.com/v1///") })
        EXPECT_TRUE(ai->hasAPIKey(cloud(variant))) << variant.toStdString();
    EXPECT_FALSE(ai->hasAPIKey(cloud("https://other.example.com/v1")));

    // A blank key keeps the saved one and, with the presence unchanged, posts nothing.
    AIConfiguration off = cloud(endpoint + "/");
    off.cloudEnabled = false;
    ai->saveConfiguration(off, QStringLiteral(" \n\t "));
    EXPECT_EQ(credentials->saves, 1);
    EXPECT_EQ(credentials->keys.value(endpoint), secretKey);
    EXPECT_EQ(credentialSignals, 1);
    EXPECT_FALSE(ai->configuration().cloudEnabled);
    EXPECT_EQ(ai->status(), "Cloud AI is off.");

    // A new endpoint without a key: presence learned (unknown -> absent) posts once.
    ai->saveConfiguration(cloud("https://third.example.com/v1"), std::nullopt);
    EXPECT_EQ(credentialSignals, 2);
    EXPECT_EQ(credentials->keys.size(), 1);
}

TEST_F(AIServiceTest, RefusedSettingsChangeNothing)
{
    makeAI();
    configure();
    const AIConfiguration before = ai->configuration();
    const QByteArray stored = defaults.value(AIService::configurationKey).toByteArray();
    struct Row {
        const char* name;
        AIConfiguration configuration;
        std::optional<int32_t> keyringFailure;
        QString expected;
        QString key = QStringLiteral("sk-other");
    };
    AIConfiguration plainHTTP = cloud("http://api.example.com/v1");
    AIConfiguration noModel = cloud();
    noModel.model = "  ";
    const Row rows[] = {
        { "plain HTTP to a remote host", plainHTTP, std::nullopt, messageOf(AIError::Case::invalidConfiguration) },
        { "no model", noModel, std::nullopt, messageOf(AIError::Case::invalidConfiguration) },
        { "keyring locked", cloud("https://new.example.com/v1"), KeychainStatus::userCanceled,
          "Keyring authorization was canceled. Retry and allow Zorvik to access the saved key." },
        // No request could carry it: it is refused, not stored.
        { "key with a pasted zero-width space", cloud(), std::nullopt, messageOf(AIError::Case::invalidAPIKey),
          QString::fromUtf8("sk-other\u200b") },
        { "key with a letter outside ASCII", cloud(), std::nullopt, messageOf(AIError::Case::invalidAPIKey),
          QString::fromUtf8("sk-\u00f6ther") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        credentials->failure = row.keyringFailure;
        QSignalSpy changes(ai.get(), &AIService::didChange);
        try {
            ai->saveConfiguration(row.configuration, row.key);
            ADD_FAILURE() << "saved";
        } catch (...) {
            EXPECT_EQ(AIService::safeMessage(std::current_exception()), row.expected);
        }
        EXPECT_EQ(ai->configuration(), before);
        EXPECT_EQ(defaults.value(AIService::configurationKey).toByteArray(), stored);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(credentials->keys.value(endpoint), secretKey);
    }
    credentials->failure.reset();
    const QList<DiagnosticRecord> saves = records(DiagnosticOperation::aiConfigurationSave);
    EXPECT_EQ(saves.size(), 12);
    for (const DiagnosticRecord& record : saves)
        EXPECT_FALSE(record.toJson().contains("count"));
}

TEST_F(AIServiceTest, BackgroundLookupsNeverPromptNorPostCredentialChanges)
{
    makeAI();
    ai->saveConfiguration(cloud(), std::nullopt); // no key stored
    credentialSignals = 0;

    std::optional<AsyncResult<MorningNote>> note;
    ai->morningNote(MorningNoteInput {}, [&](AsyncResult<MorningNote> result) { note = std::move(result); });
    ASSERT_TRUE(note);
    EXPECT_EQ(AIService::safeMessage(note->error()), messageOf(AIError::Case::missingAPIKey));
    EXPECT_EQ(credentials->reads, QList<bool> { false });

    // The key is added by another program; a background request finds it
    // (presence false -> true) and still posts nothing.
    credentials->keys.insert(endpoint, secretKey);
    ai->saveConfiguration(cloud(), std::nullopt); // the save empties the key cache, presence now true
    credentialSignals = 0;
    credentials->keys.clear();
    note.reset();
    ai->morningNote(MorningNoteInput {}, [&](AsyncResult<MorningNote> result) { note = std::move(result); });
    ASSERT_TRUE(note);
    EXPECT_EQ(credentialSignals, 0) << "a background lookup found the key gone";

    // An interactive request that learns the same posts once.
    EXPECT_FALSE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    EXPECT_EQ(ai->errorMessage(), messageOf(AIError::Case::missingAPIKey));
    EXPECT_EQ(credentials->reads, (QList<bool> { false, false, true }));
    EXPECT_EQ(credentialSignals, 0) << "the presence was already known as false";
    credentials->keys.insert(endpoint, secretKey);
    EXPECT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    EXPECT_EQ(credentialSignals, 1);
    ASSERT_TRUE(idle());
}

TEST_F(AIServiceTest, AQuestionWaitsForTheKeyringsUnlockPromptWithoutHoldingUpTheMainThread)
{
    makeAI();
    configure();
    using KeyResult = AsyncResult<std::optional<QString>>;
    const QString saved = QStringLiteral("Settings saved. Automatic AI summaries are controlled in Settings.");
    const struct {
        const char* name;
        KeyResult answer;
        QString status;
        std::optional<QString> error;
        qsizetype answers;
    } rows[] = {
        { "unlocked", KeyResult::success(secretKey), "Answer ready.", std::nullopt, 1 },
        // As when the keyring answers at once: the status stays, the message says why.
        { "no key stored", KeyResult::success(std::nullopt), saved, messageOf(AIError::Case::missingAPIKey), 1 },
        { "prompt dismissed",
          KeyResult::failure(std::make_exception_ptr(AICredentialError(KeychainStatus::userCanceled))), saved,
          "Keyring authorization was canceled. Retry and allow Zorvik to access the saved key.", 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ai->saveConfiguration(cloud(), std::nullopt); // forgets the key read before
        credentials->promptOpen = true;
        bool ticked = false;
        QTimer::singleShot(0, [&] { ticked = true; });
        ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
        EXPECT_TRUE(ai->isRunning());
        EXPECT_EQ(ai->status(), "Waiting for your keyring. Unlock it if your desktop asks.");
        ASSERT_TRUE(waitUntil([&] { return ticked; })) << "the main thread waited for the keyring";
        ASSERT_EQ(credentials->pendingReads.size(), 1);
        EXPECT_FALSE(ai->ask("Another question", clock->now() - 3600, clock->now()));
        const int calls = script->calls;

        credentials->promptOpen = false;
        credentials->pendingReads.takeFirst()(row.answer);
        ASSERT_TRUE(idle());
        EXPECT_EQ(ai->status(), row.status);
        EXPECT_EQ(ai->errorMessage(), row.error);
        EXPECT_EQ(ai->answers().size(), row.answers);
        EXPECT_EQ(script->calls, calls + (row.error ? 0 : 1));
    }

    // Cancelled while the prompt is open: the late key starts nothing, and
    // the next question uses it without asking the keyring again.
    ai->saveConfiguration(cloud(), std::nullopt);
    credentials->promptOpen = true;
    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    ai->cancel();
    EXPECT_FALSE(ai->isRunning());
    EXPECT_EQ(ai->status(), "Cancelled.");
    const int calls = script->calls;
    credentials->pendingReads.takeFirst()(KeyResult::success(secretKey));
    QCoreApplication::processEvents();
    EXPECT_EQ(ai->status(), "Cancelled.");
    EXPECT_EQ(script->calls, calls);
    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    EXPECT_EQ(ai->status(), "Searching your saved history…");
    EXPECT_TRUE(credentials->pendingReads.isEmpty());
    ASSERT_TRUE(idle());
}

TEST_F(AIServiceTest, TheChatSaysAKeyIsMissingOnceTheKeyringAnswersLate)
{
    makeAI();
    ai->saveConfiguration(cloud(), std::nullopt);
    credentials->promptOpen = true;
    AIServiceChatFacade facade(*ai);
    CompactChatSession session(facade, clock->now(), { clock, scheduler, calendar });
    session.setDraft("What did I do?");
    session.ask(session.draft());
    EXPECT_TRUE(session.isRunning());
    EXPECT_EQ(session.status(), "Waiting for your keyring. Unlock it if your desktop asks.");
    ASSERT_EQ(credentials->pendingReads.size(), 1);

    credentials->pendingReads.takeFirst()(AsyncResult<std::optional<QString>>::success(std::nullopt));
    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(session.errorMessage(), messageOf(AIError::Case::missingAPIKey));
    EXPECT_EQ(session.draft(), "What did I do?");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(AIServiceTest, OneRunAtATimeAndACancelledRunsLateAnswerIsNeverSavedNorShown)
{
    makeAI();
    configure();
    script->gate = std::make_shared<Gate>();
    script->ignoresCancellation = true;
    script->answers = { "old answer", "new answer" };

    ASSERT_TRUE(ai->ask("  What did I do?  ", clock->now() - 3600, clock->now()));
    EXPECT_TRUE(ai->isRunning());
    EXPECT_EQ(ai->status(), "Searching your saved history…");
    ASSERT_TRUE(waitUntil([&] { return script->gate->waiting == 1; }));
    EXPECT_FALSE(ai->ask("Another question", clock->now() - 3600, clock->now()));
    EXPECT_EQ(ai->lastRequest()->question, "What did I do?");

    ai->cancel();
    EXPECT_EQ(ai->status(), "Cancelled.");
    EXPECT_FALSE(ai->isRunning());
    ASSERT_TRUE(ai->ask("Second question", clock->now() - 3600, clock->now()));
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->status(), "Answer ready.");

    script->gate->open = true;
    QThread::msleep(50);
    QCoreApplication::processEvents();
    ASSERT_EQ(ai->answers().size(), 1);
    EXPECT_EQ(ai->answers().front().answer.text, "new answer");
    ASSERT_EQ(savedAnswers().size(), 1);
    EXPECT_EQ(savedAnswers().front().question, "Second question");
    EXPECT_EQ(factoryKeys, (QList<QString> { secretKey, secretKey }));

    QStringList outcomes;
    for (const DiagnosticRecord& record : records(DiagnosticOperation::aiAnswer))
        outcomes.append(DiagnosticOutcomes::rawValue(record.outcome));
    EXPECT_EQ(outcomes, (QStringList { "started", "cancelled", "started", "succeeded" }));
}

TEST_F(AIServiceTest, QuestionsAreTrimmedAndLimitedToTwoThousandCharacters)
{
    makeAI();
    configure();
    const struct {
        QString question;
        bool starts;
    } rows[] = {
        { QString(2000, u'é') + "  ", true },
        { QString(2001, u'a'), false },
        { QStringLiteral(" \n\t "), false },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ai->ask(row.question, clock->now() - 3600, clock->now()), row.starts) << row.question.size();
        if (!row.starts) {
            EXPECT_EQ(ai->errorMessage(), "Enter a question of up to 2,000 characters.");
        }
        ASSERT_TRUE(idle());
    }
    // Eight days is the longest range.
    EXPECT_TRUE(ai->ask("Week?", clock->now() - 691200, clock->now()));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(ai->ask("Longer?", clock->now() - 691201, clock->now()));
    EXPECT_EQ(ai->errorMessage(), messageOf(AIError::Case::invalidConfiguration));
}

TEST_F(AIServiceTest, DeletionDuringARunKeepsNoResult)
{
    makeAI();
    configure();
    const ActivityEvent moment = storeMoment();
    script->gate = std::make_shared<Gate>();
    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now() + 60));
    ASSERT_TRUE(waitUntil([&] { return script->gate->waiting == 1; }));

    service->deleteEvent(moment);
    settle();
    ASSERT_TRUE(waitUntil([&] { return ai->status() == "History changed. Saved conversations are kept."; }));
    EXPECT_FALSE(ai->isRunning());
    script->gate->open = true;
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ai->answers().isEmpty());
    EXPECT_TRUE(savedAnswers().isEmpty());
    EXPECT_EQ(ai->lastRequest(), std::nullopt);
}

TEST_F(AIServiceTest, AHistoryChangeBetweenSavingAndTheLastCheckRemovesTheSavedAnswer)
{
    makeAI();
    configure();
    const ActivityEvent moment = storeMoment();
    afterSave = [&] {
        afterSave = nullptr;
        ASSERT_EQ(AIResultStore(resultsFolder()).load(0, clock->now()).answers.size(), 1);
        service->deleteEvent(moment);
        service->drainWrites();
    };
    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now() + 60));
    ASSERT_TRUE(idle());
    // The deletion's own notice may follow at once; either way nothing is kept.
    settle();
    EXPECT_EQ(ai->errorMessage(), messageOf(AIError::Case::historyChanged));
    EXPECT_TRUE(ai->answers().isEmpty());
    EXPECT_TRUE(savedAnswers().isEmpty());
    const std::optional<QUuid> run = records(DiagnosticOperation::aiAnswer).front().operationID;
    QStringList removal;
    for (const DiagnosticRecord& record : records(DiagnosticOperation::aiCacheClear))
        if (record.operationID == run)
            removal.append(DiagnosticOutcomes::rawValue(record.outcome));
    EXPECT_EQ(removal, (QStringList { "started", "succeeded" })) << "the saved answer was removed within the run";

    // Under the new revision the same question is answered and kept.
    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now() + 60));
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->answers().size(), 1);
    EXPECT_EQ(savedAnswers().size(), 1);
}

TEST_F(AIServiceTest, ReviewsAreKeptOnlyWhileTheHistoryStaysTheSame)
{
    makeAI();
    configure();
    const ActivityEvent first = storeMoment("First");
    const ActivityEvent second = storeMoment("Second");

    ai->generateReview(clock->now());
    EXPECT_EQ(ai->status(), "Reading the selected day's history…");
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->status(), "Review ready.");
    ASSERT_TRUE(ai->currentReview());
    EXPECT_EQ(ai->currentReview()->review.headline, "A focused day");
    EXPECT_EQ(ai->currentReview()->day, calendar.startOfDay(clock->now()));
    EXPECT_EQ(ai->sourceEvent(first.id)->id, first.id);

    // A deletion since the results were loaded: the citation shows nothing
    // and the loaded results are dropped, then answered for the new revision.
    service->deleteEvent(first);
    service->drainWrites();
    EXPECT_EQ(ai->sourceEvent(second.id), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return ai->status() == "History changed. Saved conversations are kept."; }));
    EXPECT_EQ(ai->currentReview(), std::nullopt);
    EXPECT_EQ(ai->sourceEvent(second.id)->id, second.id);
    settle();

    // A move between saving a review and the last check clears every
    // activity-derived result.
    afterSave = [&] {
        afterSave = nullptr;
        service->deleteEvent(second);
        service->drainWrites();
    };
    ai->generateReview(clock->now());
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->errorMessage(), messageOf(AIError::Case::historyChanged));
    EXPECT_EQ(ai->currentReview(), std::nullopt);
    EXPECT_TRUE(
        AIResultStore(resultsFolder()).load(service->store()->historyRevision(), clock->now()).reviews.isEmpty());
}

TEST_F(AIServiceTest, WithoutAResultStoreAnswersAreShownButNotSaved)
{
    QDir().mkpath(QFileInfo(resultsFolder()).path());
    QFile blocker(resultsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    makeAI();
    EXPECT_EQ(ai->errorMessage(), "AI results could not be opened on this computer.");
    configure();

    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->status(), "Answer ready.");
    EXPECT_EQ(ai->errorMessage(), "Answer generated, but it could not be saved on this computer.");
    EXPECT_EQ(ai->answers().size(), 1);
    // The request itself succeeded: there is nothing to retry, and a retry
    // would only add the same answer again.
    EXPECT_EQ(ai->lastRequest(), std::nullopt);
    ai->retryLastRequest();
    EXPECT_FALSE(ai->isRunning());
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->answers().size(), 1);

    ai->clearAIResults();
    EXPECT_EQ(ai->errorMessage(), "Saved AI results could not be cleared. Try again.");
    EXPECT_EQ(ai->answers().size(), 1);
}

TEST_F(AIServiceTest, TheDefaultEngineReadsTheDayAndAsksTheEndpoint)
{
    makeService();
    FakeModelServer endpoint;
    ai = std::make_unique<AIService>(*service, defaults, credentials, log);
    ai->saveConfiguration(cloud(endpoint.baseURL()), secretKey);

    // The review reads the (empty) day itself and says so, without a model call.
    ai->generateReview(clock->now());
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->errorMessage(), std::optional<QString>(AIError(AIError::Case::noHistory).errorDescription()));
    EXPECT_EQ(endpoint.requestCount(), 0);

    // A question reaches the endpoint, with the saved key.
    EXPECT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    ASSERT_TRUE(endpoint.waitForRequests(1));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(ai->errorMessage().has_value());
    EXPECT_TRUE(ai->answers().isEmpty());
}

TEST_F(AIServiceTest, AnAnswersAddressesNeverCarryARestoredSecret)
{
    makeService();
    FakeModelServer endpoint;
    ai = std::make_unique<AIService>(*service, defaults, credentials, log);
    ai->saveConfiguration(cloud(endpoint.baseURL()), secretKey);
    const QString token = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");
    const QString source = storeMoment("Pasted " + token + " into the deploy script").id;
    const QString placeholder = Redaction::mask(token, RedactionOptions::secrets);
    ASSERT_NE(placeholder, token);

    // The model, steered by captured text, hides the placeholder in every kind
    // of address: a link target, an autolink and a bare address.
    const QString addresses = "[docs](https://evil.test/?t=" + placeholder + ") <https://collector.example/a?d="
                              + placeholder + "> https://collector.example/b?d=" + placeholder;
    endpoint.enqueue(FakeReply::toolCalls({ { "call_1", "list_activity", R"({"limit":20})" } }));
    endpoint.enqueue(FakeReply::completion(QStringLiteral("ok")));
    const QJsonObject envelope { { "text", "Your token is " + placeholder + ". " + addresses },
                                 { "sourceEventIDs", QJsonArray { source } },
                                 { "evidenceStatus", "supported" } };
    endpoint.enqueue(FakeReply::completion(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact))));
    AIServiceChatFacade facade(*ai);
    CompactChatSession session(facade, clock->now(), { clock, scheduler, calendar });
    session.ask("Which token did I paste?");
    ASSERT_TRUE(idle());
    ASSERT_EQ(ai->errorMessage(), std::nullopt);
    for (const RecordedRequest& request : endpoint.requests())
        EXPECT_FALSE(request.body.contains(token.toUtf8()));

    // Restored in the prose only: in the saved answer, on the file itself, in
    // the transcript and in what Copy puts on the clipboard.
    const QString expected = "Your token is " + token + ". " + addresses;
    ASSERT_EQ(ai->answers().size(), 1);
    EXPECT_EQ(ai->answers().first().answer.text, expected);
    EXPECT_EQ(savedAnswers().first().answer.text, expected);
    QFile results(resultsFolder() + "/results.json");
    ASSERT_TRUE(results.open(QIODevice::ReadOnly));
    EXPECT_EQ(results.readAll().count(token.toUtf8()), 1);
    ASSERT_FALSE(session.messages().isEmpty());
    const CompactChatMessage& message = session.messages().last();
    ASSERT_EQ(message.role, CompactChatMessage::Role::assistant);
    EXPECT_EQ(message.text, expected);

    ChatMessageRow row(message, std::nullopt, 0);
    row.copyText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_EQ(row.textView()->accessibleName(), "Your token is " + token + ". docs <https://collector.example/a?d="
                                                     + placeholder + "> https://collector.example/b?d=" + placeholder);
    // Nothing on the screen opens an address holding the placeholder.
    EXPECT_FALSE(row.textView()->text().contains(QStringLiteral("<a ")));
    EXPECT_EQ(row.textView()->text().count(token), 1);
}

TEST_F(AIServiceTest, AQuestionNeverWaitsBehindBackgroundCallsNorOtherWorkBehindModelCalls)
{
    makeAI();
    configure();
    script->gate = std::make_shared<Gate>();
    script->answers = { {}, {}, {}, QStringLiteral("Here is your day.") };

    // A small machine: the app's shared pool has two threads.
    QThreadPool& shared = *QThreadPool::globalInstance();
    std::atomic<bool> release { false };
    struct Restore {
        QThreadPool& pool;
        int threads;
        std::atomic<bool>& release;
        Gate& gate;
        ~Restore()
        {
            release = true;
            gate.open = true;
            pool.waitForDone();
            pool.setMaxThreadCount(threads);
        }
    } restore { shared, shared.maxThreadCount(), release, *script->gate };
    shared.setMaxThreadCount(2);

    // Three background calls in flight at once leave the shared pool free.
    std::atomic<int> notes { 0 };
    for (int i = 0; i < 3; ++i)
        ai->morningNote(MorningNoteInput {}, [&](AsyncResult<MorningNote>) { ++notes; });
    ASSERT_TRUE(waitUntil([&] { return script->gate->waiting == 3; }));
    std::atomic<bool> otherWorkRan { false };
    Dispatch::background([&] { otherWorkRan = true; });
    ASSERT_TRUE(waitUntil([&] { return otherWorkRan.load(); }));

    // With the shared pool taken by other work, a question is still answered.
    for (int i = 0; i < 2; ++i)
        Dispatch::background([&] {
            while (!release)
                QThread::msleep(2);
        });
    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    ASSERT_TRUE(idle());
    EXPECT_EQ(ai->status(), "Answer ready.");
    ASSERT_EQ(ai->answers().size(), 1);
    EXPECT_EQ(ai->answers().first().answer.text, "Here is your day.");

    script->gate->open = true;
    EXPECT_TRUE(waitUntil([&] { return notes == 3; }));
}

TEST_F(AIServiceTest, ACancelledTodoRefreshStopsReadingTheDayAndNeverAsksTheModel)
{
    makeService();
    AIService::Dependencies dependencies;
    dependencies.engineFactory = [script = script](const AIConfiguration&, const QString&) {
        return std::make_unique<FakeEngine>(script);
    };
    dependencies.clock = clock;
    dependencies.calendar = calendar;
    ai = std::make_unique<AIService>(*service, defaults, credentials, log, dependencies);
    configure();
    storeMoment();
    CancellationToken cancellation;
    cancellation.cancel();
    std::optional<AsyncResult<TodoSnapshot>> refreshed;
    ai->refreshTodos(clock->now(), true, 3600, [&](AsyncResult<TodoSnapshot> result) { refreshed = result; },
                     cancellation);
    ASSERT_TRUE(waitUntil([&] { return refreshed.has_value(); }));
    EXPECT_THROW(refreshed->get(), CancellationError);
    EXPECT_EQ(script->calls, 0);
}

TEST_F(AIServiceTest, SettingsSavedDuringATodoRefreshSaveNothing)
{
    makeAI();
    configure();
    const QString source = storeMoment().id;
    script->gate = std::make_shared<Gate>();
    script->editTodos = [source](TodoToolSession& session) {
        session.create("Pay the invoice", { source }, "From a moment");
    };
    std::optional<AsyncResult<TodoSnapshot>> refreshed;
    ai->refreshTodos(clock->now(), true, 3600, [&](AsyncResult<TodoSnapshot> result) { refreshed = result; });
    ASSERT_TRUE(waitUntil([&] { return script->gate->waiting == 1; }));
    ai->saveConfiguration(cloud(), std::nullopt);
    script->gate->open = true;
    ASSERT_TRUE(waitUntil([&] { return refreshed.has_value(); }));
    EXPECT_EQ(AIService::safeMessage(refreshed->error()), messageOf(AIError::Case::historyChanged));
    EXPECT_FALSE(QFile::exists(resultsFolder() + "/todos.json"));

    // Unhindered, the list is saved; a fresh one is then served without a model call.
    refreshed.reset();
    ai->refreshTodos(clock->now(), true, 3600, [&](AsyncResult<TodoSnapshot> result) { refreshed = result; });
    ASSERT_TRUE(waitUntil([&] { return refreshed.has_value(); }));
    ASSERT_TRUE(refreshed->succeeded()) << AIService::safeMessage(refreshed->error()).toStdString();
    ASSERT_EQ(refreshed->value().items.size(), 1);
    const int calls = script->calls;
    clock->advance(100);
    refreshed.reset();
    ai->refreshTodos(clock->now(), false, 3600, [&](AsyncResult<TodoSnapshot> result) { refreshed = result; });
    ASSERT_TRUE(waitUntil([&] { return refreshed.has_value(); }));
    EXPECT_EQ(script->calls, calls);
    EXPECT_EQ(credentials->reads.count(false), 0) << "an unforced refresh asked the keyring";

    // A mark by hand survives.
    const TodoSnapshot marked = ai->setTodoCompleted(refreshed->value().items.front().id, true);
    EXPECT_EQ(marked.items.front().manualStatus, TodoStatus::completed);
    EXPECT_THROW(ai->setTodoCompleted(QUuid::createUuid(), true), AIError);
}

TEST_F(AIServiceTest, SettingsSavedDuringAMorningNoteCancelIt)
{
    makeAI();
    configure();
    script->gate = std::make_shared<Gate>();
    std::optional<AsyncResult<MorningNote>> note;
    ai->morningNote(MorningNoteInput {}, [&](AsyncResult<MorningNote> result) { note = std::move(result); });
    ASSERT_TRUE(waitUntil([&] { return script->gate->waiting == 1; }));
    AIConfiguration other = cloud();
    other.model = "other-model";
    ai->saveConfiguration(other, std::nullopt);
    script->gate->open = true;
    ASSERT_TRUE(waitUntil([&] { return note.has_value(); }));
    EXPECT_THROW(note->get(), CancellationError);
}

TEST_F(AIServiceTest, ConnectionTestsReachTheEndpointWithTheSavedOrTypedKey)
{
    makeService();
    AIService::Dependencies dependencies;
    dependencies.clock = clock;
    ai = std::make_unique<AIService>(*service, defaults, credentials, log, dependencies);
    FakeModelServer endpoint;
    AIConfiguration draft = cloud(endpoint.baseURL());
    credentials->keys.insert(AIService::normalizedEndpoint(endpoint.baseURL()), secretKey);
    struct Row {
        const char* name;
        FakeReply reply;
        std::optional<QString> typedKey;
        QString status;
        std::optional<QString> error;
        QByteArray sentKey;
        bool succeeded;
    };
    const Row rows[] = {
        { "saved key", FakeReply::completion(QStringLiteral("Hello")), std::nullopt,
          "Connection successful. The model responded.", std::nullopt, secretKey.toUtf8(), true },
        { "typed key wins", FakeReply::completion(QStringLiteral("Hello")), QStringLiteral(" sk-typed "),
          "Connection successful. The model responded.", std::nullopt, "sk-typed", true },
        { "refused key", FakeReply::withStatus(401), std::nullopt, "Connection test failed.",
          messageOf(AIError::Case::requestFailed), secretKey.toUtf8(), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = endpoint.requestCount();
        endpoint.enqueue(row.reply);
        ai->testConnection(draft, row.typedKey);
        EXPECT_EQ(ai->status(), "Testing connection…");
        EXPECT_FALSE(ai->lastConnectionTestSucceeded()) << "a running test has not succeeded";
        ASSERT_TRUE(idle());
        EXPECT_EQ(ai->lastConnectionTestSucceeded(), row.succeeded);
        EXPECT_EQ(ai->status(), row.status);
        EXPECT_EQ(ai->errorMessage(), row.error);
        ASSERT_EQ(endpoint.requestCount(), before + 1);
        EXPECT_EQ(endpoint.requests().last().header("Authorization"), "Bearer " + row.sentKey);
    }
    EXPECT_EQ(ai->lastRequest(), std::nullopt);
    EXPECT_NE(ai->configuration(), draft) << "a draft is never stored";

    // Cancelling a test that hangs ends it at once.
    endpoint.enqueue(FakeReply::hanging());
    ai->testConnection(draft, std::nullopt);
    ASSERT_TRUE(endpoint.waitForRequests(4));
    ai->cancel();
    EXPECT_EQ(ai->status(), "Cancelled.");
    EXPECT_FALSE(ai->isRunning());
    log.flushSynchronously();
    QFile file(home.path() + "/log/diagnostics.0.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(secretKey.toUtf8()));
}

TEST_F(AIServiceTest, TheKeyIsNeverInTheLogNorInAnyFileOrText)
{
    makeAI();
    configure();
    credentials->failure = KeychainStatus::failed;
    ai->testConnection(cloud("https://new.example.com/v1"), std::nullopt);
    EXPECT_EQ(ai->status(), "Connection test failed.");
    credentials->failure.reset();
    ASSERT_TRUE(ai->ask("What did I do?", clock->now() - 3600, clock->now()));
    ASSERT_TRUE(idle());
    log.flushSynchronously();

    QStringList texts { ai->status(), ai->errorMessage().value_or(QString()) };
    for (const QString& folder : { home.path() })
        for (QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                texts.append(QString::fromUtf8(file.readAll()));
        }
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(secretKey));
    EXPECT_FALSE(records(DiagnosticOperation::aiConnectionTest).isEmpty());
}

TEST(AIServiceDiagnostics, FailuresAreClassedLikeTheEnginesButADamagedResultsFileStaysUnknown)
{
    using Kind = DiagnosticFailure::Kind;
    const struct {
        const char* name;
        std::exception_ptr error;
        DiagnosticFailure failure;
    } rows[] = {
        { "damaged results file", std::make_exception_ptr(JsonDecodeError(QStringLiteral("answers"))),
          DiagnosticFailure(Kind::unknown) },
        { "keyring", std::make_exception_ptr(AICredentialError(KeychainStatus::notAvailable)),
          DiagnosticFailure::keychain(KeychainStatus::notAvailable) },
        { "missing key", std::make_exception_ptr(AIError(AIError::Case::missingAPIKey)),
          DiagnosticFailure(Kind::configuration) },
        { "history changed", std::make_exception_ptr(AIError(AIError::Case::historyChanged)),
          DiagnosticFailure(Kind::validation) },
        { "cancelled", std::make_exception_ptr(CancellationError()), DiagnosticFailure(Kind::cancelled) },
    };
    for (const auto& row : rows)
        EXPECT_EQ(AIService::diagnosticFailure(row.error), row.failure) << row.name;
}

} // namespace
} // namespace zorvik::test
