#include "ModelClientTestSupport.h"
#include "TestSupport.h"

#include "CancellationError.h"
#include "ModelClient/AbortedError.h"
#include "ModelClient/EndpointResponseError.h"
#include "ModelClient/HttpCallError.h"
#include "ModelClient/ModelClientConfigurationError.h"
#include "ModelClient/ModelTimeoutError.h"
#include "ModelClient/ModelToolCallError.h"
#include "ModelClient/NoObjectGeneratedError.h"
#include "ModelClient/RetryError.h"
#include "ModelClient/TransportError.h"

#include <QFile>
#include <QJsonArray>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace zorvik;
using namespace std::chrono_literals;

namespace {

using SteadyClock = std::chrono::steady_clock;

qint64 millisecondsSince(SteadyClock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

ModelRequest userRequest(const QString& text)
{
    ModelRequest request;
    request.messages = { ModelMessage::user(text) };
    request.settings.retryDelayMs = 20;
    return request;
}

/// A tool that counts its runs and echoes its decoded limit.
ModelTool countingTool(const QString& name, std::atomic<int>& runs)
{
    return ModelTool::make<qint64>(
        name, QStringLiteral("Lists activity."),
        parsedObject(R"({"type":"object","properties":{"limit":{"type":"integer"}},"required":["limit"]})"),
        [](const QJsonObject& arguments) {
            const QJsonValue limit = arguments.value("limit");
            if (!limit.isDouble())
                throw std::invalid_argument("limit");
            return qint64(limit.toDouble());
        },
        [&runs](qint64 limit) {
            ++runs;
            return QJsonValue(QJsonObject { { "records", QJsonArray() }, { "limit", limit } });
        });
}

} // namespace

TEST(ModelClient, plainAndStructuredRequestsCarryExactlyTheirFields)
{
    FakeModelServer server;
    server.enqueue(FakeReply::completion(QStringLiteral("Hello.")));
    server.enqueue(FakeReply::completion(QStringLiteral("{\"text\":\"hi\"}")));
    const ChatModel model = chatModelFor(server);

    ModelRequest plain = userRequest(QStringLiteral("Say hello."));
    plain.system = QStringLiteral("Be brief.");
    plain.settings.maxOutputTokens = 128;
    const ModelResult result = model.generateText(plain);
    EXPECT_EQ(result.text, "Hello.");
    EXPECT_EQ(result.finishReason, ModelFinishReason::stop);

    ModelRequest structured = userRequest(QStringLiteral("{\"date\":\"2026-03-01\"}"));
    structured.responseSchema = parsedObject(
        R"({"type":"object","properties":{"text":{"type":"string"}},"required":["text"],"additionalProperties":false})");
    structured.settings.maxOutputTokens = 3000;
    EXPECT_EQ(model.generateText(structured).structuredObject(), parsedObject(R"({"text":"hi"})"));

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].body,
              R"({"max_tokens":128,"messages":[{"content":"Be brief.","role":"system"},)"
              R"({"content":"Say hello.","role":"user"}],"model":"test-model"})");
    EXPECT_EQ(requests[1].json(),
              parsedObject(R"({"model":"test-model","max_tokens":3000,
                  "messages":[{"role":"user","content":"{\"date\":\"2026-03-01\"}"}],
                  "response_format":{"type":"json_schema","json_schema":{"name":"response","schema":
                     {"type":"object","properties":{"text":{"type":"string"}},"required":["text"],
                      "additionalProperties":false}}}})"));
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/chat/completions");
        EXPECT_EQ(request.header("Authorization"), "Bearer " + kTestKey.toLatin1());
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        // Only transport headers besides the two: nothing of our own, no cookies.
        const QList<QByteArray> allowed { "host",           "content-type",    "content-length", "authorization",
                                          "accept",         "accept-encoding", "accept-language", "user-agent",
                                          "connection" };
        for (const auto& [name, value] : request.headers)
            EXPECT_TRUE(allowed.contains(name.toLower())) << name.constData();
    }
}

TEST(ModelClient, toolConversationReplaysCallsAndResultsStepByStep)
{
    FakeModelServer server;
    server.enqueue(FakeReply::toolCalls({ { "call_1", "list_activity", R"({"limit":5})" } }));
    server.enqueue(FakeReply::completion(QStringLiteral("Looking closer."), QStringLiteral("tool_calls"),
                                         { { "call_2", "list_activity", R"({"limit":2})" },
                                           { "call_3", "get_activity", R"({"limit":1})" } }));
    server.enqueue(FakeReply::completion(QStringLiteral("You wrote the report.")));

    std::atomic<int> listRuns = 0;
    std::atomic<int> getRuns = 0;
    ModelRequest request = userRequest(QStringLiteral("What did I do?"));
    request.system = QStringLiteral("Use the tools.");
    request.tools = { countingTool("list_activity", listRuns), countingTool("get_activity", getRuns) };
    QList<int> preparedSteps;
    request.prepareStep = [&](int stepNumber, const QList<ModelStep>& steps) {
        preparedSteps.append(stepNumber);
        EXPECT_EQ(steps.size(), stepNumber);
        return stepNumber == 0 ? ModelToolChoice::required : ModelToolChoice::automatic;
    };
    QList<int> finishedSteps;
    request.onStepFinish = [&](const ModelStep& step) { finishedSteps.append(step.stepNumber); };
    request.stopWhen = stepCountIs(8);
    request.settings.maxOutputTokens = 1500;

    const ModelResult result = chatModelFor(server).generateText(request);
    EXPECT_EQ(result.text, "You wrote the report.");
    ASSERT_EQ(result.steps.size(), 3);
    EXPECT_EQ(result.steps[1].text, "Looking closer.");
    EXPECT_EQ(result.steps[1].toolResults.size(), 2);
    EXPECT_EQ(listRuns.load(), 2);
    EXPECT_EQ(getRuns.load(), 1);
    EXPECT_EQ(preparedSteps, QList<int>({ 0, 1, 2 }));
    EXPECT_EQ(finishedSteps, QList<int>({ 0, 1, 2 }));

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    const QJsonArray tools = parsedObject(R"({"tools":[
        {"type":"function","function":{"name":"list_activity","description":"Lists activity.","parameters":
          {"type":"object","properties":{"limit":{"type":"integer"}},"required":["limit"]}}},
        {"type":"function","function":{"name":"get_activity","description":"Lists activity.","parameters":
          {"type":"object","properties":{"limit":{"type":"integer"}},"required":["limit"]}}}]})")
                                 .value("tools")
                                 .toArray();
    const QJsonArray opening = parsedObject(R"({"m":[{"role":"system","content":"Use the tools."},
        {"role":"user","content":"What did I do?"}]})")
                                   .value("m")
                                   .toArray();
    const QJsonArray afterFirst = parsedObject(R"({"m":[
        {"role":"assistant","content":null,"tool_calls":[
          {"id":"call_1","type":"function","function":{"name":"list_activity","arguments":"{\"limit\":5}"}}]},
        {"role":"tool","tool_call_id":"call_1","content":"{\"limit\":5,\"records\":[]}"}]})")
                                      .value("m")
                                      .toArray();
    const QJsonArray afterSecond = parsedObject(R"({"m":[
        {"role":"assistant","content":"Looking closer.","tool_calls":[
          {"id":"call_2","type":"function","function":{"name":"list_activity","arguments":"{\"limit\":2}"}},
          {"id":"call_3","type":"function","function":{"name":"get_activity","arguments":"{\"limit\":1}"}}]},
        {"role":"tool","tool_call_id":"call_2","content":"{\"limit\":2,\"records\":[]}"},
        {"role":"tool","tool_call_id":"call_3","content":"{\"limit\":1,\"records\":[]}"}]})")
                                       .value("m")
                                       .toArray();
    const auto joined = [](std::initializer_list<QJsonArray> parts) {
        QJsonArray all;
        for (const QJsonArray& part : parts)
            for (const QJsonValue& value : part)
                all.append(value);
        return all;
    };
    const QList<QPair<QString, QJsonArray>> expected {
        { "required", opening },
        { "auto", joined({ opening, afterFirst }) },
        { "auto", joined({ opening, afterFirst, afterSecond }) },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject body = requests[i].json();
        EXPECT_EQ(body, (QJsonObject { { "model", "test-model" },
                                       { "max_tokens", 1500 },
                                       { "tools", tools },
                                       { "tool_choice", expected[i].first },
                                       { "messages", expected[i].second } }));
    }
}

TEST(ModelClient, undecodableToolCallsNeverReachTheTool)
{
    FakeModelServer server;
    server.enqueue(FakeReply::toolCalls({ { "c1", "list_activity", "not json" },
                                          { "c2", "list_activity", "[5]" },
                                          { "c3", "list_activity", R"({"limit":"five"})" },
                                          { "c4", "delete_everything", R"({"limit":5})" } }));
    server.enqueue(FakeReply::completion(QStringLiteral("Sorry.")));
    std::atomic<int> runs = 0;
    ModelRequest request = userRequest(QStringLiteral("Go."));
    request.tools = { countingTool("list_activity", runs) };
    request.stopWhen = stepCountIs(3);
    QList<ModelToolCallError::Case> seen;
    request.toolErrorText = [&](const ModelToolCall& call, std::exception_ptr error) -> std::optional<QString> {
        const auto callError = errorAs<ModelToolCallError>(error);
        EXPECT_TRUE(callError.has_value());
        if (callError)
            seen.append(callError->errorCase());
        return "refused " + call.id;
    };

    const ModelResult result = chatModelFor(server).generateText(request);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(result.text, "Sorry.");
    using Case = ModelToolCallError::Case;
    EXPECT_EQ(seen, QList<Case>({ Case::invalidArguments, Case::invalidArguments, Case::invalidArguments,
                                  Case::unknownTool }));
    const QJsonArray messages = server.requests().value(1).json().value("messages").toArray();
    ASSERT_EQ(messages.size(), 6);
    for (int i = 0; i < 4; ++i) {
        const QString id = QStringLiteral("c%1").arg(i + 1);
        EXPECT_EQ(messages[i + 2].toObject(),
                  (QJsonObject { { "role", "tool" }, { "tool_call_id", id }, { "content", "refused " + id } }));
    }
}

TEST(ModelClient, refusedAndFailingStatusesAndRetries)
{
    struct Case {
        const char* name;
        QList<FakeReply> replies;
        int maxRetries;
        int expectedRequests;
        int expectedStatus; // of the HttpCallError thrown or inside the RetryError
        bool expectRetryError;
    };
    FakeReply tooMany = FakeReply::withStatus(429);
    tooMany.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("60")));
    const QList<Case> cases {
        { "401 is not retried", { FakeReply::withStatus(401) }, 2, 1, 401, false },
        { "400 is not retried", { FakeReply::withStatus(400) }, 2, 1, 400, false },
        { "503 twice with one retry", { FakeReply::withStatus(503), FakeReply::withStatus(503) }, 1, 2, 503, true },
        { "503 without retries", { FakeReply::withStatus(503) }, 0, 1, 503, false },
        { "500 then 404", { FakeReply::withStatus(500), FakeReply::withStatus(404) }, 3, 2, 404, true },
        // The wait asked for would pass the step deadline: no second request.
        { "429 asking for a minute", { tooMany }, 2, 1, 429, true },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FakeModelServer server;
        for (const FakeReply& reply : testCase.replies)
            server.enqueue(reply);
        ModelRequest request = userRequest(QStringLiteral("Hi"));
        request.settings.maxRetries = testCase.maxRetries;
        request.settings.stepTimeoutMs = 5000;
        const auto start = SteadyClock::now();
        const std::exception_ptr error = failureOf([&] { chatModelFor(server).generateText(request); });
        EXPECT_LT(millisecondsSince(start), 3000);
        EXPECT_EQ(server.requestCount(), testCase.expectedRequests);
        std::exception_ptr http = error;
        if (testCase.expectRetryError) {
            const auto retry = errorAs<RetryError>(error);
            ASSERT_TRUE(retry.has_value());
            EXPECT_EQ(retry->attempts(), testCase.expectedRequests);
            http = retry->lastError();
        }
        const auto httpError = errorAs<HttpCallError>(http);
        ASSERT_TRUE(httpError.has_value());
        EXPECT_EQ(httpError->statusCode(), testCase.expectedStatus);
    }
}

TEST(ModelClient, retryWaitsAsTheEndpointAsks)
{
    FakeModelServer server;
    FakeReply busy = FakeReply::withStatus(429);
    busy.headers.append(qMakePair(QByteArray("retry-after-ms"), QByteArray("300")));
    server.enqueue(busy);
    server.enqueue(FakeReply::completion(QStringLiteral("Fine.")));
    ModelRequest request = userRequest(QStringLiteral("Hi"));
    request.settings.maxRetries = 1;
    EXPECT_EQ(chatModelFor(server).generateText(request).text, "Fine.");
    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_GE(requests[1].receivedAt - requests[0].receivedAt, 290ms);
}

TEST(ModelClient, deadlinesStopAHangingRequest)
{
    struct Case {
        const char* name;
        std::optional<qint64> totalMs;
        std::optional<qint64> stepMs;
        ModelTimeoutError::Which which;
        qint64 expectedMs;
    };
    const QList<Case> cases {
        { "step", 120000, 200, ModelTimeoutError::Which::step, 200 },
        { "total", 300, 45000, ModelTimeoutError::Which::total, 300 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FakeModelServer server;
        server.enqueue(FakeReply::hanging());
        ModelRequest request = userRequest(QStringLiteral("Hi"));
        request.settings.totalTimeoutMs = testCase.totalMs;
        request.settings.stepTimeoutMs = testCase.stepMs;
        const auto start = SteadyClock::now();
        const auto timeout
            = errorAs<ModelTimeoutError>(failureOf([&] { chatModelFor(server).generateText(request); }));
        const qint64 elapsed = millisecondsSince(start);
        ASSERT_TRUE(timeout.has_value());
        EXPECT_EQ(timeout->which(), testCase.which);
        EXPECT_GE(elapsed, testCase.expectedMs - 5);
        EXPECT_LT(elapsed, testCase.expectedMs + 400);
        EXPECT_EQ(server.requestCount(), 1);
    }
}

TEST(ModelClient, abortInterruptsTheRequestInFlightAndSendsNothingMore)
{
    FakeModelServer server;
    server.enqueue(FakeReply::hanging());
    server.enqueue(FakeReply::completion(QStringLiteral("too late")));
    std::atomic<bool> aborted = false;
    std::exception_ptr error;
    SteadyClock::time_point returnedAt;
    std::thread worker([&] {
        ModelRequest request = userRequest(QStringLiteral("Hi"));
        request.settings.maxRetries = 2;
        request.settings.abortSignal = [&] { return aborted.load(); };
        error = failureOf([&] { chatModelFor(server).generateText(request); });
        returnedAt = SteadyClock::now();
    });
    ASSERT_TRUE(server.waitForRequests(1));
    const auto abortedAt = SteadyClock::now();
    aborted = true;
    worker.join();
    EXPECT_TRUE(errorAs<AbortedError>(error).has_value());
    EXPECT_LT(returnedAt - abortedAt, 100ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(ModelClient, redirectIsRefusedAndTheKeyNeverReachesItsTarget)
{
    FakeModelServer server;
    FakeModelServer elsewhere;
    for (const int status : { 301, 307, 308 }) {
        SCOPED_TRACE(status);
        FakeReply redirect = FakeReply::withStatus(status, {});
        redirect.headers.append(qMakePair(QByteArray("Location"), (elsewhere.baseURL() + "/chat/completions").toUtf8()));
        server.enqueue(redirect);
        const auto httpError = errorAs<HttpCallError>(
            failureOf([&] { chatModelFor(server).generateText(userRequest(QStringLiteral("Hi"))); }));
        ASSERT_TRUE(httpError.has_value());
        EXPECT_EQ(httpError->statusCode(), status);
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST(ModelClient, unusableAnswersAreClearErrorsAndNothingHangs)
{
    QByteArray huge(50 * 1024 * 1024, ' ');
    huge[0] = '{';
    huge[huge.size() - 1] = '}';
    FakeReply hugeUntilClose = FakeReply::raw(huge);
    hugeUntilClose.untilClose = true;
    FakeReply cutShort = FakeReply::completion(QStringLiteral("A long answer that never arrives whole."));
    cutShort.closeAfterBodyBytes = 20;
    const QByteArray invalidUTF8 = R"({"choices":[{"message":{"role":"assistant","content":")" + QByteArray("\xff\xfe\xc3")
        + R"("},"finish_reason":"stop"}]})";

    using Check = std::function<bool(const std::exception_ptr&)>;
    const auto endpoint = [](EndpointResponseError::Case expected) -> Check {
        return [expected](const std::exception_ptr& error) {
            const auto typed = errorAs<EndpointResponseError>(error);
            return typed && typed->errorCase() == expected;
        };
    };
    const Check transport = [](const std::exception_ptr& error) {
        const auto http = errorAs<HttpCallError>(error);
        return http && http->statusCode() == 0 && errorAs<TransportError>(http->cause()).has_value();
    };
    const QList<std::tuple<const char*, FakeReply, Check>> cases {
        { "not JSON", FakeReply::raw("<html>Bad gateway</html>"), endpoint(EndpointResponseError::Case::malformed) },
        { "empty body", FakeReply::raw({}), endpoint(EndpointResponseError::Case::malformed) },
        { "no choices", FakeReply::raw(R"({"id":"x","object":"chat.completion"})"),
          endpoint(EndpointResponseError::Case::malformed) },
        { "empty choices", FakeReply::raw(R"({"choices":[]})"), endpoint(EndpointResponseError::Case::malformed) },
        { "choice without message", FakeReply::raw(R"({"choices":[{"finish_reason":"stop"}]})"),
          endpoint(EndpointResponseError::Case::malformed) },
        { "content of the wrong type", FakeReply::raw(R"({"choices":[{"message":{"content":5}}]})"),
          endpoint(EndpointResponseError::Case::malformed) },
        { "invalid UTF-8", FakeReply::raw(invalidUTF8), endpoint(EndpointResponseError::Case::malformed) },
        { "50 MB announced", FakeReply::raw(huge), endpoint(EndpointResponseError::Case::tooLarge) },
        { "50 MB until close", hugeUntilClose, endpoint(EndpointResponseError::Case::tooLarge) },
        { "closed mid-body", cutShort, transport },
    };
    for (const auto& [name, reply, check] : cases) {
        SCOPED_TRACE(name);
        FakeModelServer server;
        server.enqueue(reply);
        ModelRequest request = userRequest(QStringLiteral("Hi"));
        request.settings.maxRetries = 0;
        request.settings.totalTimeoutMs = 10000;
        const auto start = SteadyClock::now();
        const std::exception_ptr error = failureOf([&] { chatModelFor(server).generateText(request); });
        EXPECT_LT(millisecondsSince(start), 5000);
        EXPECT_TRUE(check(error));
        EXPECT_EQ(server.requestCount(), 1);
    }
}

TEST(ModelClient, structuredObjectNeedsOneBareJSONObject)
{
    const QList<std::pair<QString, bool>> texts {
        { R"({"text":"hi"})", true },
        { "```json\n{\"text\":\"hi\"}\n```", false },
        { "Here you go: {\"text\":\"hi\"}", false },
        { "[1,2]", false },
        { "", false },
    };
    for (const auto& [text, usable] : texts) {
        SCOPED_TRACE(text.toStdString());
        const ModelResult result { text, ModelFinishReason::length, {} };
        const std::exception_ptr error = failureOf([&] { result.structuredObject(); });
        EXPECT_EQ(!error, usable);
        if (error) {
            EXPECT_EQ(errorAs<NoObjectGeneratedError>(error)->finishReason(), ModelFinishReason::length);
        }
    }
}

TEST(ModelClient, refusedSchemaFormatFallsBackToThePromptOnce)
{
    FakeModelServer server;
    server.enqueue(FakeReply::withStatus(400, R"({"error":{"message":"response_format unavailable"}})"));
    server.enqueue(FakeReply::completion(QStringLiteral("{\"text\":\"a\"}")));
    server.enqueue(FakeReply::completion(QStringLiteral("{\"text\":\"b\"}")));
    const ChatModel model = chatModelFor(server);
    ModelRequest request = userRequest(QStringLiteral("Hi"));
    request.responseSchema = parsedObject(R"({"type":"object"})");
    request.settings.maxRetries = 0;
    EXPECT_EQ(model.generateText(request).text, "{\"text\":\"a\"}");
    EXPECT_EQ(model.generateText(request).text, "{\"text\":\"b\"}");
    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].json().contains("response_format"));
    EXPECT_FALSE(requests[1].json().contains("response_format"));
    EXPECT_FALSE(requests[2].json().contains("response_format"));
}

TEST(ModelClient, onlyARefusedSchemaFormatIsSentAgainAndTheRefusalIsKeptForTheRun)
{
    const struct {
        const char* name;
        FakeReply refusal;
        bool resent;
    } cases[] = {
        { "format unavailable", FakeReply::withStatus(400, R"({"error":{"message":"This response_format type is unavailable now"}})"), true },
        { "schema unsupported", FakeReply::withStatus(422, R"({"detail":"json_schema is not supported"})"), true },
        { "prompt too long", FakeReply::withStatus(400, R"({"error":{"message":"maximum context length exceeded"}})"), false },
        { "unknown model", FakeReply::withStatus(400, R"({"error":{"message":"Model Not Exist"}})"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModelServer server;
        const QString model = QUuid::createUuid().toString(QUuid::WithoutBraces);
        server.enqueue(c.refusal);
        server.enqueue(FakeReply::completion(QStringLiteral("{}")));
        server.enqueue(FakeReply::completion(QStringLiteral("{}")));
        ModelRequest request = userRequest(QStringLiteral("Hi"));
        request.responseSchema = parsedObject(R"({"type":"object"})");
        request.settings.maxRetries = 2;
        const std::exception_ptr error = failureOf([&] { chatModelFor(server, model).generateText(request); });
        EXPECT_EQ(error == nullptr, c.resent);
        if (!c.resent) {
            EXPECT_EQ(errorAs<HttpCallError>(error)->statusCode(), c.refusal.status);
        }
        ASSERT_EQ(server.requestCount(), c.resent ? 2 : 1);
        // A model made anew for the same endpoint (as every request makes one) knows the answer.
        chatModelFor(server, model).generateText(request);
        const QList<RecordedRequest> requests = server.requests();
        EXPECT_TRUE(requests.first().json().contains("response_format"));
        EXPECT_EQ(requests.last().json().contains("response_format"), !c.resent);
    }
}

TEST(ModelClient, blockingCallsWorkFromPlainThreadsAndThreadsWithAnEventLoop)
{
    FakeModelServer server;
    for (int i = 0; i < 3; ++i)
        server.enqueue(FakeReply::completion(QStringLiteral("ok")));
    const ChatModel model = chatModelFor(server);
    const auto call = [&] { return model.generateText(userRequest(QStringLiteral("Hi"))).text; };

    QString fromPlainThread;
    std::thread plain([&] { fromPlainThread = call(); });
    plain.join();
    EXPECT_EQ(fromPlainThread, "ok");

    QThread loopThread;
    QObject inLoop;
    inLoop.moveToThread(&loopThread);
    loopThread.start();
    QString fromLoopThread;
    QMetaObject::invokeMethod(&inLoop, [&] { fromLoopThread = call(); }, Qt::BlockingQueuedConnection);
    loopThread.quit();
    loopThread.wait();
    EXPECT_EQ(fromLoopThread, "ok");

    // The main thread of the test runs no event loop at all.
    EXPECT_EQ(call(), "ok");
}

TEST(ModelClient, providerRefusesUnsafeEndpointsAndKeys)
{
    using Case = ModelClientConfigurationError::Case;
    const QList<std::tuple<QString, QString, std::optional<Case>>> cases {
        { "https://api.example.com/v1", "sk-1", std::nullopt },
        { "http://localhost:11434/v1/", "ollama", std::nullopt },
        { "http://127.0.0.1:8080/v1", "x", std::nullopt },
        { "http://[::1]:8080/v1", "x", std::nullopt },
        { "http://api.example.com/v1", "sk-1", Case::invalidBaseURL },
        { "http://127.0.0.2/v1", "sk-1", Case::invalidBaseURL },
        { "https://user:pw@api.example.com/v1", "sk-1", Case::invalidBaseURL },
        { "https://api.example.com/v1?key=1", "sk-1", Case::invalidBaseURL },
        { "ftp://api.example.com/v1", "sk-1", Case::invalidBaseURL },
        { "https://api.example.com/v1", "", Case::invalidAPIKey },
        { "https://api.example.com/v1", "sk-1\r\nX-Injected: 1", Case::invalidAPIKey },
        { "https://api.example.com/v1", "sk-\x01", Case::invalidAPIKey },
        { "https://api.example.com/v1", "sk-ключ", Case::invalidAPIKey },
    };
    for (const auto& [url, key, expected] : cases) {
        SCOPED_TRACE((url + " " + key).toStdString());
        const auto error = errorAs<ModelClientConfigurationError>(
            failureOf([&] { OpenAICompatibleProvider(QStringLiteral("zorvik"), url, key, true); }));
        EXPECT_EQ(error ? std::optional<Case>(error->errorCase()) : std::nullopt, expected);
    }
}

TEST(ModelClient, outputTokenFieldFollowsTheEndpoint)
{
    ModelRequest request = userRequest(QStringLiteral("Hi"));
    request.settings.maxOutputTokens = 42;
    const QList<std::pair<QString, QString>> cases {
        { "https://api.openai.com/v1", "max_completion_tokens" },
        { "https://api.deepseek.com", "max_tokens" },
        { "http://localhost:11434/v1", "max_tokens" },
    };
    for (const auto& [url, field] : cases) {
        const ChatModel model = OpenAICompatibleProvider("zorvik", url, "k", true).chatModel("m");
        const QJsonObject body = QJsonDocument::fromJson(model.requestBody({}, request, std::nullopt, true)).object();
        EXPECT_EQ(body.value(field).toInt(), 42) << url.toStdString();
        EXPECT_EQ(body.size(), 3);
    }
}

TEST(ModelClient, handWrittenBodyIsWhatTheJSONWriterWrites)
{
    const QString tricky = QStringLiteral("quote \" backslash \\ slash / tab \t line\nfeed \x01\x1f\x7f é 中文 😀 {\"a\":[1]}");
    ModelMessage assistant { ModelMessage::Role::assistant, std::nullopt,
                             { { "call_1", "list_activity", tricky }, { tricky, tricky, "{}" } }, {} };
    const QList<ModelMessage> messages {
        ModelMessage::system(tricky), ModelMessage::user(tricky), assistant,
        { ModelMessage::Role::tool, tricky, {}, tricky },
    };
    QJsonArray expectedMessages;
    for (const ModelMessage& message : messages) {
        QByteArray written;
        message.appendJson(written);
        EXPECT_EQ(written, QJsonDocument(message.toJson()).toJson(QJsonDocument::Compact));
        expectedMessages.append(message.toJson());
    }

    std::atomic<int> runs = 0;
    ModelRequest request;
    request.tools = { countingTool(tricky, runs), countingTool("get_activity", runs) };
    request.responseSchema = parsedObject(R"({"type":"object","properties":{"a":{"type":"string"}}})");
    request.settings.maxOutputTokens = 77;
    const ChatModel model = OpenAICompatibleProvider("zorvik", "https://api.example.com/v1", "k", true).chatModel(tricky);
    const QByteArray body = model.requestBody(messages, request, ModelToolChoice::required, true);
    const QJsonObject parsed = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(body, QJsonDocument(parsed).toJson(QJsonDocument::Compact));
    EXPECT_EQ(parsed.value("messages").toArray(), expectedMessages);
    EXPECT_EQ(parsed.value("model").toString(), tricky);
    EXPECT_EQ(parsed.value("tools").toArray()[0].toObject().value("function").toObject().value("name").toString(),
              tricky);
    EXPECT_EQ(parsed.keys(), QStringList({ "max_tokens", "messages", "model", "response_format", "tool_choice", "tools" }));
}

TEST(ModelClient, finishReasonsFromTheWire)
{
    const QList<std::pair<QString, ModelFinishReason>> cases {
        { "stop", ModelFinishReason::stop },
        { "length", ModelFinishReason::length },
        { "content_filter", ModelFinishReason::contentFilter },
        { "tool_calls", ModelFinishReason::toolCalls },
        { "function_call", ModelFinishReason::toolCalls },
        { "", ModelFinishReason::other },
        { "eos", ModelFinishReason::other },
    };
    for (const auto& [wire, reason] : cases)
        EXPECT_EQ(ModelFinishReasons::fromWire(wire), reason) << wire.toStdString();
}

namespace {

/// A TLS listener on 127.0.0.1 with a self-signed certificate, on its own
/// thread; it counts completed handshakes and connections that sent data.
class SelfSignedListener final : public QTcpServer {
public:
    std::atomic<int> handshakes = 0;
    std::atomic<int> dataReceived = 0;
    QSslConfiguration configuration;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(configuration);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QObject::connect(socket, &QSslSocket::encrypted, socket, [this] { ++handshakes; });
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            if (!socket->readAll().isEmpty())
                ++dataReceived;
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }
};

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(ZORVIK_FIXTURES_DIR "/AI/TLS/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ModelClient, certificateTheSystemDoesNotTrustIsRefused)
{
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt found no TLS back end";
    QThread thread;
    auto* listener = new SelfSignedListener();
    listener->configuration = QSslConfiguration::defaultConfiguration();
    listener->configuration.setLocalCertificate(QSslCertificate(fixture("self-signed-certificate.pem")));
    listener->configuration.setPrivateKey(QSslKey(fixture("self-signed-key.pem"), QSsl::Ec));
    ASSERT_FALSE(listener->configuration.privateKey().isNull());
    listener->moveToThread(&thread);
    thread.start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        listener,
        [&] {
            listener->listen(QHostAddress::LocalHost, 0);
            port = listener->serverPort();
        },
        Qt::BlockingQueuedConnection);

    ModelRequest request = userRequest(QStringLiteral("Hi"));
    request.settings.maxRetries = 0;
    request.settings.totalTimeoutMs = 10000;
    const ChatModel model = OpenAICompatibleProvider("zorvik", QStringLiteral("https://127.0.0.1:%1/v1").arg(port),
                                                     kTestKey, true)
                                .chatModel("test-model");
    const auto http = errorAs<HttpCallError>(failureOf([&] { model.generateText(request); }));
    ASSERT_TRUE(http.has_value());
    EXPECT_EQ(http->statusCode(), 0);
    const auto transport = errorAs<TransportError>(http->cause());
    ASSERT_TRUE(transport.has_value());
    EXPECT_EQ(transport->networkError(), int(QNetworkReply::SslHandshakeFailedError));
    // The handshake never completed, so no request (and no key) was ever sent.
    EXPECT_EQ(listener->dataReceived.load(), 0);
    EXPECT_EQ(listener->handshakes.load(), 0);

    // The listener itself works: a client that skips verification gets through.
    QSslSocket unverified;
    unverified.setPeerVerifyMode(QSslSocket::VerifyNone);
    unverified.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(unverified.waitForEncrypted(5000));
    EXPECT_TRUE(test::waitUntil([&] { return listener->handshakes.load() == 1; }));
    unverified.disconnectFromHost();

    QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

TEST(ModelClient, hooksEndTheLoop)
{
    std::atomic<int> runs = 0;
    const auto toolStep = [] { return FakeReply::toolCalls({ { "c1", "list_activity", R"({"limit":1})" } }); };
    struct Case {
        const char* name;
        std::function<void(ModelRequest&)> configure;
        bool expectCancellation;
    };
    const QList<Case> cases {
        { "a stop condition over the finished steps",
          [](ModelRequest& request) {
              request.stopWhen = [](const QList<ModelStep>& steps) { return !steps.last().toolResults.isEmpty(); };
          },
          false },
        { "prepareStep throwing before the second step",
          [](ModelRequest& request) {
              request.prepareStep = [](int stepNumber, const QList<ModelStep>&) -> std::optional<ModelToolChoice> {
                  if (stepNumber > 0)
                      throw CancellationError();
                  return ModelToolChoice::required;
              };
          },
          true },
        { "a tool throwing the cancellation error",
          [](ModelRequest& request) {
              request.tools = { ModelTool::make<int>(
                  "list_activity", "Lists.", QJsonObject(), [](const QJsonObject&) { return 0; },
                  [](int) -> QJsonValue { throw CancellationError(); }) };
          },
          true },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FakeModelServer server;
        server.enqueue(toolStep());
        server.enqueue(FakeReply::completion(QStringLiteral("never asked for")));
        ModelRequest request = userRequest(QStringLiteral("Go."));
        request.tools = { countingTool("list_activity", runs) };
        request.stopWhen = stepCountIs(8);
        testCase.configure(request);
        std::optional<ModelResult> result;
        const std::exception_ptr error = failureOf([&] { result = chatModelFor(server).generateText(request); });
        EXPECT_EQ(errorAs<CancellationError>(error).has_value(), testCase.expectCancellation);
        if (!testCase.expectCancellation) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->steps.size(), 1);
            EXPECT_EQ(result->finishReason, ModelFinishReason::toolCalls);
        }
        EXPECT_EQ(server.requestCount(), 1);
    }
}
