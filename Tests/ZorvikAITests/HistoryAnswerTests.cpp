#include "HistoryAnswerFixture.h"

#include "L10n.h"
#include "Prompts/PromptCatalog.h"
#include "QueryInputError.h"
#include "Redaction/Redaction.h"

#include <QFile>
#include <QRegularExpression>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class HistoryAnswerTest : public HistoryAnswerFixture {
protected:
    void SetUp() override
    {
        store->append(answerEvent("E1", kAnswerDay + 3600, "budget.ods"));
        store->append(answerEvent("E2", kAnswerDay + 7200, "travel plan"));
        store->append(answerEvent("E3", kAnswerDay + 9000, "release notes"));
    }

    HistoryAnswer ask(const QString& question, AIHistoryQuerying& history)
    {
        CloudAIEngine made = engine();
        return made.answer(question, history, "Europe/Berlin", [this](const QString& text) {
            progress.append(text);
            if (onProgress)
                onProgress(text);
        }, cancellation);
    }

    /// Requests that asked for the structured final answer.
    int finalRequests() const
    {
        int count = 0;
        for (const RecordedRequest& request : server.requests())
            count += request.json().contains("response_format") ? 1 : 0;
        return count;
    }

    QStringList progress;
    std::function<void(const QString&)> onProgress;
    CancellationToken cancellation;
};

const QString kListAll = R"({"limit":20})";

} // namespace

TEST_F(HistoryAnswerTest, supportedAnswerCitesWhatTheRetrievalShowed)
{
    auto history = service();
    server.enqueue(step({ { "search_activity", R"({"query":"travel"})" } }));
    server.enqueue(FakeReply::completion("Found it."));
    server.enqueue(finalAnswer("You planned travel at 03:00.", { "E2" }, "supported"));
    const HistoryAnswer answer = ask("  When did I plan travel?\n", *history);
    EXPECT_EQ(answer, (HistoryAnswer { "You planned travel at 03:00.", { "E2" } }));

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].json().value("tool_choice"), "required");
    EXPECT_EQ(requests[1].json().value("tool_choice"), "auto");
    EXPECT_EQ(requests[0].json().value("tools").toArray().size(), 5);
    // The final call gets the trimmed question and exactly the shown records.
    const QJsonArray messages = requests[2].json().value("messages").toArray();
    const QJsonObject payload = QJsonDocument::fromJson(messages.last().toObject().value("content").toString().toUtf8()).object();
    EXPECT_EQ(payload.value("question"), "When did I plan travel?");
    ASSERT_EQ(payload.value("records").toArray().size(), 1);
    EXPECT_EQ(payload.value("records").toArray()[0].toObject().value("id"), "E2");
    EXPECT_EQ(progress, QStringList({ L10n::tr("Searching saved activity…"), L10n::tr("Searching matching activity…"),
                                      L10n::tr("Checking retrieved evidence…"), L10n::tr("Checking retrieved evidence…"),
                                      L10n::tr("Writing an answer with source links…") }));
}

TEST_F(HistoryAnswerTest, anAnswerMayCiteOnlyRecordsTheLedgerHolds)
{
    // E3 is in the store and in range, but the model was never shown it.
    const struct {
        const char* name;
        QStringList sources;
    } cases[] = { { "never shown", { "E2", "E3" } }, { "cited twice", { "E2", "E2" } }, { "invented", { "X9" } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto history = service();
        server.enqueue(step({ { "search_activity", R"({"query":"travel"})" } }));
        server.enqueue(FakeReply::completion("done"));
        server.enqueue(finalAnswer("Travel and notes.", c.sources, "supported"));
        EXPECT_EQ(aiFailure([&] { ask("What did I do?", *history); }), AIError::Case::invalidResponse);
    }
}

TEST_F(HistoryAnswerTest, emptyRetrievalGivesTheEmptyCoverageTextWithoutAFinalCall)
{
    auto history = service(kAnswerDay + 86400, kAnswerDay + 2 * 86400);
    server.enqueue(step({ { "list_activity", kListAll }, { "search_activity", R"({"query":"anything"})" } }));
    server.enqueue(FakeReply::completion("Nothing there."));
    const HistoryAnswer answer = ask("What did I do?", *history);
    EXPECT_EQ(answer, (HistoryAnswer { L10n::tr(QString::fromUtf8(CloudAIEngine::emptyCoverageText)), {} }));
    EXPECT_EQ(server.requestCount(), 2); // the two steps of the one retrieval call
    EXPECT_EQ(finalRequests(), 0);
}

TEST_F(HistoryAnswerTest, retrievalWithoutASuccessfulToolCallIsAnInvalidResponse)
{
    const QList<std::pair<const char*, QList<FakeReply>>> cases {
        { "no tool call at all", { FakeReply::completion("I just know.") } },
        { "only refused calls",
          { step({ { "list_activity", R"({"start":"yesterday"})" } }), FakeReply::completion("hm") } },
    };
    for (const auto& [name, replies] : cases) {
        SCOPED_TRACE(name);
        auto history = service();
        const int before = server.requestCount();
        for (const FakeReply& reply : replies)
            server.enqueue(reply);
        EXPECT_EQ(aiFailure([&] { ask("What did I do?", *history); }), AIError::Case::invalidResponse);
        EXPECT_EQ(server.requestCount() - before, replies.size());
    }
    // The refused call's tool message is the invalid-query text.
    EXPECT_EQ(toolMessages(server.requests().last()), QStringList({ PromptCatalog::Cloud::invalidActivityQuery }));
}

TEST_F(HistoryAnswerTest, aDeletionDuringRetrievalWinsOverTheErrorThatFollows)
{
    for (const bool retrievalFailsToo : { false, true }) {
        SCOPED_TRACE(retrievalFailsToo);
        auto history = service();
        const int before = server.requestCount();
        int checks = 0;
        onProgress = [&](const QString& text) {
            if (text != L10n::tr("Checking retrieved evidence…"))
                return;
            if (++checks == 1)
                store->deleteEvent(retrievalFailsToo ? "E3" : "E1"); // the user deletes while the model reads
            else if (retrievalFailsToo)
                throw std::runtime_error("progress display failed");
        };
        server.enqueue(step({ { "list_activity", kListAll } }));
        server.enqueue(step({ { "get_activity", R"({"ids":["E2"]})" } }));
        EXPECT_EQ(aiFailure([&] { ask("What did I do?", *history); }), AIError::Case::historyChanged);
        // The retrieval stopped after the step whose call failed; the model read the fixed text.
        EXPECT_EQ(server.requestCount() - before, 2);
        EXPECT_EQ(checks, 2);
        onProgress = nullptr;
    }
}

TEST_F(HistoryAnswerTest, cancellationWinsOverARecordedFailure)
{
    auto history = service();
    onProgress = [&](const QString& text) {
        if (text == L10n::tr("Reading the activity timeline…"))
            store->deleteEvent("E2");
        else if (text == L10n::tr("Checking retrieved evidence…"))
            cancellation.cancel();
    };
    server.enqueue(step({ { "list_activity", kListAll } }));
    EXPECT_THROW(ask("What did I do?", *history), CancellationError);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(HistoryAnswerTest, aSecretInTheQuestionTravelsAsAPlaceholderAndComesBackRestored)
{
    auto history = service();
    server.enqueue(step({ { "list_activity", kListAll } }));
    server.enqueue(FakeReply::completion("ok"));
    // The model's answer repeats what it saw; the placeholder is filled in below.
    const QString question = "Where did I paste " + kSecretToken + "?";
    std::optional<QString> placeholder;
    onProgress = [&](const QString& text) {
        if (text != L10n::tr("Writing an answer with source links…"))
            return;
        const QJsonArray messages = server.requests().first().json().value("messages").toArray();
        const QString first = messages.last().toObject().value("content").toString();
        const QRegularExpressionMatch match = QRegularExpression(R"(\{\{[^{}\s]+\}\})").match(first);
        if (match.hasMatch())
            placeholder = match.captured(0);
        server.enqueue(finalAnswer("You pasted " + placeholder.value_or("nothing") + " into budget.ods.", { "E1" },
                                   "supported"));
    };
    const HistoryAnswer answer = ask(question, *history);
    ASSERT_TRUE(placeholder.has_value());
    for (const RecordedRequest& request : server.requests())
        EXPECT_FALSE(request.body.contains(kSecretToken.toUtf8()));
    EXPECT_TRUE(server.requests().last().body.contains(placeholder->toUtf8()));
    EXPECT_EQ(answer, (HistoryAnswer { "You pasted " + kSecretToken + " into budget.ods.", { "E1" } }));
}

TEST_F(HistoryAnswerTest, profileAnswersNeedContextOperationsAndNoHistoryQuery)
{
    const QString conflictUpdate = R"({"kind":"user","content":"likes tea","expectedRevision":7})";
    const struct {
        const char* name;
        QList<QPair<QString, QString>> calls;
        bool accepted;
    } cases[] = {
        { "conflicting update only", { { "update_agent_context", conflictUpdate } }, true },
        { "read only", { { "read_agent_context", "{}" } }, true },
        { "read and a history query", { { "read_agent_context", "{}" }, { "list_activity", kListAll } }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto history = service();
        server.enqueue(step(c.calls));
        server.enqueue(FakeReply::completion("ok"));
        server.enqueue(finalAnswer("You like tea.", {}, "profile"));
        const auto outcome = aiFailure([&] { EXPECT_EQ(ask("What do I like?", *history).text, "You like tea."); });
        EXPECT_EQ(outcome, c.accepted ? std::nullopt : std::optional(AIError::Case::invalidResponse));
    }
    // The conflict reached the final call as a context operation with its error text.
    const QJsonArray messages = server.requests()[2].json().value("messages").toArray();
    const QJsonObject payload
        = QJsonDocument::fromJson(messages.last().toObject().value("content").toString().toUtf8()).object();
    EXPECT_EQ(payload.value("contextOperations").toArray(),
              QJsonArray({ QJsonObject { { "operation", "update" }, { "documents", QJsonArray() },
                                         { "error", PromptCatalog::Cloud::agentContextConflict } } }));
    EXPECT_TRUE(payload.value("records").toArray().isEmpty());
}

TEST_F(HistoryAnswerTest, retrievalStopsAfterEightSteps)
{
    auto history = service();
    for (int i = 0; i < 8; ++i)
        server.enqueue(step({ { "get_activity", R"({"ids":["E1"]})" } }));
    server.enqueue(finalAnswer("Budget.", { "E1" }, "supported"));
    EXPECT_EQ(ask("What did I do?", *history), (HistoryAnswer { "Budget.", { "E1" } }));
    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 9);
    EXPECT_EQ(toolMessages(requests[7]).size(), 7);
    EXPECT_TRUE(requests[8].json().contains("response_format"));
}

TEST_F(HistoryAnswerTest, questionBoundsAreCheckedBeforeAnything)
{
    auto history = service();
    const QString han = QString::fromUtf8("记"); // three UTF-8 bytes
    EXPECT_EQ(aiFailure([&] { ask(" \n\t ", *history); }), AIError::Case::contextLimit);
    EXPECT_EQ(aiFailure([&] { ask(QString(7998, 'a') + han + " ", *history); }), AIError::Case::contextLimit);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(progress.isEmpty());
    server.enqueue(FakeReply::completion("no tools"));
    EXPECT_EQ(aiFailure([&] { ask(QString(7997, 'a') + han, *history); }), AIError::Case::invalidResponse);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(HistoryAnswerTest, toolCallsAreLoggedUnderTheRequestsOperationWithoutContent)
{
    auto history = service();
    server.enqueue(step({ { "list_activity", kListAll }, { "list_activity", R"({"start":"yesterday"})" } }));
    server.enqueue(FakeReply::completion("ok"));
    server.enqueue(finalAnswer("Budget.", { "E1" }, "supported"));
    ask("What about the budget " + kSecretToken + "?", *history);

    log.flushSynchronously();
    QFile file(logFolder.path() + "/diagnostics.0.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("budget"));
    EXPECT_FALSE(text.contains(kSecretToken.toUtf8()));
    QList<DiagnosticRecord> tools;
    std::optional<QUuid> retrieval;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const DiagnosticRecord record = DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object());
        if (record.operation == DiagnosticOperation::aiToolQuery)
            tools.append(record);
        else if (record.operation == DiagnosticOperation::aiModelRequest && !retrieval)
            retrieval = record.operationID;
    }
    ASSERT_EQ(tools.size(), 4);
    const DiagnosticOutcome outcomes[] = { DiagnosticOutcome::started, DiagnosticOutcome::succeeded,
                                           DiagnosticOutcome::started, DiagnosticOutcome::failed };
    for (qsizetype i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(tools[i].outcome, outcomes[i]);
        EXPECT_EQ(tools[i].operationID, retrieval);
    }
    ASSERT_TRUE(tools[3].failure.has_value());
    EXPECT_EQ(tools[3].failure->kind, DiagnosticFailure::Kind::configuration);
}

TEST(HistoryAnswerValidation, statusesAndSources)
{
    const QSet<QString> permitted { "A", "B" };
    QStringList many;
    QSet<QString> manyPermitted;
    for (int i = 0; i < 401; ++i) {
        many.append(QString::number(i));
        manyPermitted.insert(QString::number(i));
    }
    const QString noEvidence = L10n::tr(QString::fromUtf8(CloudAIEngine::noEvidenceText));
    const struct {
        const char* name;
        CloudAIEngine::AnswerEnvelope envelope;
        QSet<QString> permitted;
        bool allowsProfile;
        std::optional<HistoryAnswer> expected;
    } cases[] = {
        { "supported", { "Yes.", { "B", "A" }, "supported" }, permitted, false, HistoryAnswer { "Yes.", { "B", "A" } } },
        { "supported without sources", { "Yes.", {}, "supported" }, permitted, false, std::nullopt },
        { "supported, blank text", { " \n", { "A" }, "supported" }, permitted, false, std::nullopt },
        { "supported, 6,000 characters", { QString(6000, 'y'), { "A" }, "supported" }, permitted, false,
          HistoryAnswer { QString(6000, 'y'), { "A" } } },
        { "supported, 6,001 characters", { QString(6001, 'y'), { "A" }, "supported" }, permitted, false, std::nullopt },
        { "400 sources", { "Many.", many.mid(0, 400), "supported" }, manyPermitted, false,
          HistoryAnswer { "Many.", many.mid(0, 400) } },
        { "401 sources", { "Many.", many, "supported" }, manyPermitted, false, std::nullopt },
        { "insufficient", { "model text", {}, "insufficient" }, permitted, false, HistoryAnswer { noEvidence, {} } },
        { "insufficient with a source", { "x", { "A" }, "insufficient" }, permitted, false, std::nullopt },
        { "profile allowed", { "You like tea.", {}, "profile" }, permitted, true, HistoryAnswer { "You like tea.", {} } },
        { "profile not allowed", { "You like tea.", {}, "profile" }, permitted, false, std::nullopt },
        { "profile with a source", { "You like tea.", { "A" }, "profile" }, permitted, true, std::nullopt },
        { "status in capitals", { "Yes.", { "A" }, "Supported" }, permitted, false, std::nullopt },
        { "unknown status", { "Yes.", {}, "maybe" }, permitted, true, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HistoryAnswer> got;
        const auto failure = aiFailure([&] { got = CloudAIEngine::validateAnswer(c.envelope, c.permitted, c.allowsProfile); });
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(failure, c.expected ? std::nullopt : std::optional(AIError::Case::invalidResponse));
    }
}
