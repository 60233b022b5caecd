#include "HistoryAnswerFixture.h"

#include "AgentDocumentError.h"
#include "JsonDecodeError.h"
#include "ActivityStoreError.h"
#include "HistoryTools.h"
#include "L10n.h"
#include "ModelClient/ChatModel.h"
#include "ModelClient/ModelToolCallError.h"
#include "Prompts/PromptCatalog.h"
#include "QueryInputError.h"
#include "Redaction/Redaction.h"

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// A history that manages no agent documents: it forwards to a real service.
class PlainHistory final : public AIHistoryQuerying {
public:
    explicit PlainHistory(AIHistoryQuerying& inner) : m_inner(inner) {}
    QString scopeDescription() override { return m_inner.scopeDescription(); }
    AIHistoryPage list(const std::optional<QString>& start, const std::optional<QString>& end,
                       const std::optional<QString>& cursor, qint64 limit, const CancellationToken& c) override
    {
        return m_inner.list(start, end, cursor, limit, c);
    }
    AIHistoryPage search(const QString& query, const std::optional<QString>& start, const std::optional<QString>& end,
                         const std::optional<QString>& app, const std::optional<QString>& cursor, qint64 limit,
                         const CancellationToken& c) override
    {
        return m_inner.search(query, start, end, app, cursor, limit, c);
    }
    QList<AIHistoryRecord> get(const QStringList& ids, const CancellationToken& c) override { return m_inner.get(ids, c); }
    QSet<QString> seenEventIDs() override { return m_inner.seenEventIDs(); }

private:
    AIHistoryQuerying& m_inner;
};

class HistoryToolsTest : public HistoryAnswerFixture {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 30; ++i)
            store->append(answerEvent(QStringLiteral("E%1").arg(i, 2, 10, QChar('0')), kAnswerDay + 60 * (i + 1),
                                      QStringLiteral("draft %1").arg(i)));
        // Outside the services' day.
        store->append(answerEvent("OUT", kAnswerDay - 10, "draft before"));
        history = service();
        made.emplace(engine());
        tools = made->makeTools(*history, ledger, flag, [this](const QString& text) { progress.append(text); });
    }

    QJsonValue run(const QString& name, const QString& arguments)
    {
        const QJsonObject object = QJsonDocument::fromJson(arguments.toUtf8()).object();
        return tools.at(name).decode(object)();
    }

    /// What the model would read if the call failed.
    std::optional<QString> failureText(const QString& name, const QString& arguments)
    {
        const std::exception_ptr error = failureOf([&] { run(name, arguments); });
        return error ? CloudAIEngine::toolErrorText(error) : std::nullopt;
    }

    static QStringList ids(const QJsonValue& result)
    {
        const QJsonArray records = result.isArray() ? result.toArray() : result.toObject().value("records").toArray();
        QStringList list;
        for (const QJsonValue& record : records)
            list.append(record.toObject().value("id").toString());
        return list;
    }

    std::unique_ptr<HistoryQueryService> history;
    std::optional<CloudAIEngine> made;
    EvidenceLedger ledger;
    RequestCancellation flag;
    std::map<QString, ModelTool> tools;
    QStringList progress;
};

#define kInvalidQuery (PromptCatalog::Cloud::invalidActivityQuery)

} // namespace

TEST_F(HistoryToolsTest, toolSetFollowsWhetherTheHistoryManagesAgentDocuments)
{
    QStringList names;
    for (const auto& [name, tool] : tools) {
        names.append(name);
        EXPECT_FALSE(tool.description.isEmpty());
        EXPECT_EQ(tool.inputSchema.value("additionalProperties"), false);
    }
    EXPECT_EQ(names, QStringList({ "get_activity", "list_activity", "read_agent_context", "search_activity",
                                   "update_agent_context" }));
    EXPECT_EQ(tools.at("update_agent_context").inputSchema.value("required").toArray(),
              QJsonArray({ "content", "expectedRevision", "kind" }));
    EXPECT_EQ(tools.at("search_activity").inputSchema.value("required").toArray(), QJsonArray({ "query" }));

    PlainHistory plain(*history);
    QStringList plainNames;
    for (const auto& [name, tool] : made->makeTools(plain, ledger, flag, {}))
        plainNames.append(name);
    EXPECT_EQ(plainNames, QStringList({ "get_activity", "list_activity", "search_activity" }));
}

TEST_F(HistoryToolsTest, argumentBoundsAreCheckedBeforeTheServiceAndCostOneCall)
{
    const QString hundred(100, QChar('2'));
    const QString longQuery = QString(299, QChar('d')) + "r";
    QStringList elevenIDs;
    for (int i = 0; i < 11; ++i)
        elevenIDs.append(QStringLiteral("\"E%1\"").arg(i, 2, 10, QChar('0')));
    struct Case {
        const char* name;
        QString tool;
        QString arguments;
        // -1: refused with the invalid-query text; else the records returned.
        int records;
        // Whether the history service saw the call.
        bool reachesService;
    } cases[] = {
        { "no limit: 12", "list_activity", "{}", 12, true },
        { "limit null: 12", "list_activity", R"({"limit":null,"start":null})", 12, true },
        { "limit 0: 1", "list_activity", R"({"limit":0})", 1, true },
        { "limit -5: 1", "list_activity", R"({"limit":-5})", 1, true },
        { "limit 21: 20", "list_activity", R"({"limit":21})", 20, true },
        { "limit 1000000: 20", "list_activity", R"({"limit":1000000})", 20, true },
        { "start of 100 reaches the service", "list_activity", "{\"start\":\"" + hundred + "\"}", -1, true },
        { "start of 101", "list_activity", "{\"start\":\"" + hundred + "2\"}", -1, false },
        { "end of 101", "search_activity", "{\"query\":\"draft\",\"end\":\"" + hundred + "2\"}", -1, false },
        { "cursor of 4097", "list_activity", "{\"cursor\":\"" + QString(4097, QChar('c')) + "\"}", -1, false },
        { "blank query", "search_activity", R"({"query":" \n\t "})", -1, false },
        { "query of 301", "search_activity", "{\"query\":\"" + longQuery + "x\"}", -1, false },
        { "query of 300 passes untrimmed", "search_activity", "{\"query\":\"" + longQuery + "\"}", 0, true },
        { "app of 201", "search_activity", "{\"query\":\"draft\",\"app\":\"" + QString(201, QChar('a')) + "\"}", -1,
          false },
        { "search with app", "search_activity", R"({"query":"draft 2","app":"org.gnome.TextEditor","limit":3})", 3,
          true },
        { "get of 10", "get_activity", "{\"ids\":[" + elevenIDs.mid(0, 10).join(',') + "]}", 10, true },
        { "get of 11", "get_activity", "{\"ids\":[" + elevenIDs.join(',') + "]}", -1, false },
        { "get of none", "get_activity", R"({"ids":[]})", -1, false },
        { "get with an empty ID", "get_activity", R"({"ids":["E01",""]})", -1, false },
        { "get with an ID of 201", "get_activity", "{\"ids\":[\"" + QString(201, QChar('i')) + "\"]}", -1, false },
    };
    qint64 calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 serviceCalls = history->calls();
        QJsonValue result;
        const std::exception_ptr error = failureOf([&] { result = run(c.tool, c.arguments); });
        EXPECT_EQ(ledger.calls(), ++calls);
        EXPECT_EQ(history->calls(), serviceCalls + (c.reachesService ? 1 : 0));
        if (c.records < 0) {
            ASSERT_TRUE(errorAs<QueryInputError>(error).has_value());
            EXPECT_EQ(CloudAIEngine::toolErrorText(error), kInvalidQuery);
        } else {
            ASSERT_FALSE(error);
            EXPECT_EQ(ids(result).size(), c.records);
        }
        // Argument errors never stop the answer.
        EXPECT_FALSE(ledger.failure().has_value());
    }
}

TEST_F(HistoryToolsTest, blankSearchIsRefusedBeforeItsProgressText)
{
    EXPECT_TRUE(errorAs<QueryInputError>(failureOf([&] { run("search_activity", R"({"query":"   "})"); })));
    EXPECT_TRUE(progress.isEmpty());
    run("search_activity", R"({"query":"draft"})");
    run("list_activity", "{}");
    run("get_activity", R"({"ids":["E01"]})");
    EXPECT_EQ(progress, QStringList({ L10n::tr("Searching matching activity…"), L10n::tr("Reading the activity timeline…"),
                                      L10n::tr("Reading activity details…") }));
}

TEST_F(HistoryToolsTest, shownRecordsAreTheLedgerRecordsAndAnEmptyPageStillCounts)
{
    const QJsonValue page = run("list_activity", R"({"limit":2})");
    EXPECT_EQ(ids(page), QStringList({ "E29", "E28" }));
    ASSERT_TRUE(page.toObject().contains("nextCursor"));
    const QJsonValue next
        = run("list_activity", "{\"limit\":2,\"cursor\":\"" + page.toObject().value("nextCursor").toString() + "\"}");
    EXPECT_EQ(ids(next), QStringList({ "E27", "E26" }));
    const QJsonValue empty = run("search_activity", R"({"query":"nothing matches this"})");
    EXPECT_EQ(empty.toObject(), QJsonObject({ { "records", QJsonArray() } }));
    run("get_activity", R"({"ids":["E28","E05"]})");

    QStringList recorded;
    for (const AIHistoryRecord& record : ledger.records())
        recorded.append(record.id);
    EXPECT_EQ(recorded, QStringList({ "E29", "E28", "E27", "E26", "E05" }));
    EXPECT_EQ(ledger.successfulQueries(), 4);
}

TEST_F(HistoryToolsTest, argumentsReachNothingOutsideTheRequestedHistory)
{
    // Another history of the same machine: a different file with its own events.
    const QString otherPath = QDir(home.path()).filePath("other.sqlite");
    {
        ActivityStore other(QUrl::fromLocalFile(otherPath), ActivityStore::AccessMode::readWrite);
        other.append(answerEvent("FOREIGN", kAnswerDay + 100, "foreign secret plan"));
    }
    const QString otherCursor = [&] {
        auto otherStore = std::make_shared<ActivityStore>(QUrl::fromLocalFile(otherPath), ActivityStore::AccessMode::readWrite);
        HistoryQueryService otherService(otherStore, kAnswerDay - 86400, kAnswerDay + 86400, true, std::nullopt,
                                         otherStore->historyRevision(), std::nullopt, std::nullopt,
                                         RedactionOptions::secrets);
        otherStore->append(answerEvent("F2", kAnswerDay + 200, "foreign"));
        return otherService.list(std::nullopt, std::nullopt, std::nullopt, 1, none).nextCursor.value_or("x");
    }();
    const QString quotedPath = QString::fromUtf8(QJsonDocument(QJsonArray { otherPath }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);

    const QList<std::pair<QString, QString>> refused {
        { "list_activity", R"({"start":"2026-02-28T00:00:00Z"})" },
        { "list_activity", R"({"end":"2026-03-03T00:00:00Z"})" },
        { "list_activity", "{\"start\":" + quotedPath + "}" },
        { "list_activity", "{\"cursor\":\"" + otherCursor + "\"}" },
        { "list_activity", "{\"cursor\":" + quotedPath + "}" },
        { "search_activity", R"({"query":"draft","start":"2026-03-01T00:00:00Z","end":"2026-02-01T00:00:00Z"})" },
        { "search_activity", "{\"query\":\"draft\",\"cursor\":\"" + otherCursor + "\"}" },
    };
    for (const auto& [tool, arguments] : refused) {
        SCOPED_TRACE(arguments.toStdString());
        EXPECT_EQ(failureText(tool, arguments), kInvalidQuery);
    }
    // Identifiers of another history, outside the range, or shaped like SQL or a path name nothing here.
    const QJsonValue got = run("get_activity", "{\"ids\":[\"FOREIGN\",\"OUT\",\"' OR 1=1 --\"," + quotedPath
                                                   + ",\"E01\"]}");
    EXPECT_EQ(ids(got), QStringList({ "E01" }));
    const QJsonValue searched = run("search_activity", R"({"query":"foreign OR 1=1","limit":20})");
    EXPECT_TRUE(ids(searched).isEmpty());
    const QJsonValue all = run("search_activity", R"({"query":"draft","limit":20})");
    EXPECT_FALSE(ids(all).contains("OUT"));
    EXPECT_FALSE(ledger.failure().has_value());
}

TEST_F(HistoryToolsTest, recordedFailuresStopEveryLaterCall)
{
    run("list_activity", R"({"limit":1})");
    store->deleteEvent("E03");
    EXPECT_EQ(aiFailure([&] { run("list_activity", "{}"); }), AIError::Case::historyChanged);
    ASSERT_EQ(ledger.failure(), AIError(AIError::Case::historyChanged));
    const qint64 calls = ledger.calls();
    for (const QString tool : { "list_activity", "get_activity", "read_agent_context" }) {
        SCOPED_TRACE(tool.toStdString());
        const QString arguments = tool == "get_activity" ? R"({"ids":["E01"]})" : "{}";
        EXPECT_EQ(aiFailure([&] { run(tool, arguments); }), AIError::Case::historyChanged);
    }
    // Refused at the gate: not counted again.
    EXPECT_EQ(ledger.calls(), calls);
}

TEST_F(HistoryToolsTest, theCallLimitStopsAtTheTwentyFifthCallOfAnyTool)
{
    for (int i = 0; i < 12; ++i)
        run("read_agent_context", "{}");
    for (int i = 0; i < 12; ++i)
        run("get_activity", R"({"ids":["E01"]})");
    EXPECT_EQ(ledger.calls(), 24);
    // For an agent-context tool the limit is thrown, not recorded...
    EXPECT_EQ(aiFailure([&] { run("read_agent_context", "{}"); }), AIError::Case::contextLimit);
    EXPECT_FALSE(ledger.failure().has_value());
    // ...for a history tool it is recorded and ends the retrieval.
    EXPECT_EQ(aiFailure([&] { run("list_activity", "{}"); }), AIError::Case::contextLimit);
    EXPECT_EQ(ledger.failure(), AIError(AIError::Case::contextLimit));
    EXPECT_EQ(ledger.contextOperations().size(), 12);
}

TEST_F(HistoryToolsTest, theServiceByteBudgetEndsTheRetrievalAsAContextLimit)
{
    for (int i = 0; i < 40; ++i)
        store->append(answerEvent(QStringLiteral("BIG%1").arg(i, 2, 10, QChar('0')), kAnswerDay + 3600 + i, "big",
                                  QString(5000, QChar('a' + i % 26))));
    history = service();
    tools = made->makeTools(*history, ledger, flag, {});
    std::optional<AIError::Case> failure;
    int calls = 0;
    while (!failure && calls < 24) {
        ++calls;
        failure = aiFailure([&] {
            run("get_activity", QStringLiteral(R"({"ids":["BIG%1","BIG%2"]})")
                                    .arg(2 * calls, 2, 10, QChar('0'))
                                    .arg(2 * calls + 1, 2, 10, QChar('0')));
        });
    }
    EXPECT_EQ(failure, AIError::Case::contextLimit);
    EXPECT_EQ(ledger.failure(), AIError(AIError::Case::contextLimit));
    EXPECT_LE(ledger.bytes(), EvidenceLedger::maximumBytes);
    EXPECT_GT(calls, 5);
}

TEST_F(HistoryToolsTest, agentContextIsMaskedForTheModelAndStoredWithRealValues)
{
    history->updateAgentDocument(AgentDocumentKind::memory, "deploy key " + kSecretToken, 0, none);
    const QJsonObject read = run("read_agent_context", "{}").toObject();
    EXPECT_EQ(read.value("operation"), "read");
    const QString shown = QString::fromUtf8(QJsonDocument(read).toJson());
    EXPECT_FALSE(shown.contains(kSecretToken));
    QString maskedContent;
    qint64 revision = -1;
    for (const QJsonValue& document : read.value("documents").toArray())
        if (document.toObject().value("kind") == "memory") {
            maskedContent = document.toObject().value("content").toString();
            revision = document.toObject().value("revision").toInteger();
        }
    ASSERT_TRUE(Redaction::hasPlaceholder(maskedContent));

    // The model copies the placeholder back: the store gets the secret itself.
    const QJsonObject updated = run("update_agent_context",
                                    QString::fromUtf8(QJsonDocument(QJsonObject {
                                        { "kind", "memory" }, { "content", maskedContent + " and tea" },
                                        { "expectedRevision", revision } }).toJson()))
                                    .toObject();
    EXPECT_EQ(updated.value("operation"), "update");
    EXPECT_FALSE(QString::fromUtf8(QJsonDocument(updated).toJson()).contains(kSecretToken));
    bool found = false;
    for (const AgentDocument& document : history->readAgentDocuments(none))
        if (document.kind == AgentDocumentKind::memory) {
            found = true;
            EXPECT_EQ(document.content, "deploy key " + kSecretToken + " and tea");
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(ledger.contextOperations().size(), 2);
}

TEST_F(HistoryToolsTest, refusedUpdatesAreErrorResultsCountedAsContextOperations)
{
    history->updateAgentDocument(AgentDocumentKind::user, "prefers short answers", 0, none);
    const struct {
        const char* name;
        QString arguments;
        QString error;
    } cases[] = {
        { "stale revision", R"({"kind":"user","content":"x","expectedRevision":0})",
          PromptCatalog::Cloud::agentContextConflict },
        { "content with NUL", R"({"kind":"soul","content":"a\u0000b","expectedRevision":0})",
          PromptCatalog::Cloud::agentContextInvalid },
    };
    int operations = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject result = run("update_agent_context", c.arguments).toObject();
        EXPECT_EQ(result, QJsonObject({ { "operation", "update" }, { "documents", QJsonArray() }, { "error", c.error } }));
        EXPECT_EQ(ledger.contextOperations().size(), ++operations);
        EXPECT_EQ(ledger.contextOperations().last().error, c.error);
    }
    EXPECT_FALSE(ledger.failure().has_value());
    EXPECT_EQ(ledger.successfulQueries(), 0);
    // Arguments that do not decode never reach the tool.
    for (const QString arguments : { R"({"kind":"diary","content":"x","expectedRevision":0})",
                                      R"({"kind":"user","content":"x","expectedRevision":1.5})",
                                      R"({"kind":"user","content":"x"})" })
        EXPECT_THROW(run("update_agent_context", arguments), JsonDecodeError);
    EXPECT_EQ(ledger.calls(), 2);
}

TEST_F(HistoryToolsTest, cancellationEndsToolCallsWithoutMarkingTheLedger)
{
    const CancellationToken token;
    RequestCancellation cancelled(token);
    auto cancelledTools = made->makeTools(*history, ledger, cancelled, {});
    token.cancel();
    for (const QString tool : { "list_activity", "read_agent_context", "update_agent_context" }) {
        const QString arguments = tool == "update_agent_context"
            ? R"({"kind":"user","content":"x","expectedRevision":0})" : "{}";
        EXPECT_THROW(cancelledTools.at(tool).decode(QJsonDocument::fromJson(arguments.toUtf8()).object())(),
                     CancellationError);
    }
    EXPECT_EQ(ledger.calls(), 0);
    EXPECT_FALSE(ledger.failure().has_value());
}

TEST_F(HistoryToolsTest, theModelReadsOnlyTheDefinedTextOfAFailure)
{
    const QString requestFailed = AIError(AIError::Case::requestFailed).errorDescription();
    const auto text = [](auto error) { return CloudAIEngine::toolErrorText(std::make_exception_ptr(error)); };
    EXPECT_EQ(text(QueryInputError()), kInvalidQuery);
    EXPECT_EQ(text(AIError(AIError::Case::historyChanged)), AIError(AIError::Case::historyChanged).errorDescription());
    EXPECT_EQ(text(ModelToolCallError(ModelToolCallError::Case::unknownTool)),
              ChatModel::defaultToolErrorText(std::make_exception_ptr(ModelToolCallError(ModelToolCallError::Case::unknownTool))));
    // Errors that carry their own words (a path, a database message) are never passed on.
    EXPECT_EQ(text(ActivityStoreError::database("read /home/user/.local/share/zorvik/activity.sqlite", 11)), requestFailed);
    EXPECT_EQ(text(std::runtime_error("token " + kSecretToken.toStdString())), requestFailed);
    EXPECT_EQ(text(AgentDocumentError::conflict()), requestFailed);
}
