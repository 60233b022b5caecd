#include "ModelClientTestSupport.h"

#include "AIError.h"
#include "CloudAIEngine.h"
#include "Json.h"
#include "JsonDecodeError.h"
#include "ModelClient/AbortedError.h"
#include "ModelClient/EndpointResponseError.h"
#include "ModelClient/HttpCallError.h"
#include "ModelClient/ModelTimeoutError.h"
#include "ModelClient/RetryError.h"
#include "ModelClient/TransportError.h"
#include "Prompts/PromptCatalog.h"
#include "Redaction/Redaction.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace zorvik;
using namespace std::chrono_literals;

namespace {

const QString kGitHubToken = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");

/// The result type of the structured requests below.
struct Greeting {
    QString text;
    static Greeting fromJson(const QJsonObject& object) { return { Json::requireString(object, "text") }; }
};

AIConfiguration configurationFor(const QString& baseURL, bool includeAppContent = true)
{
    AIConfiguration configuration;
    configuration.baseURL = baseURL;
    configuration.model = QStringLiteral(" test-model ");
    configuration.includeAppContent = includeAppContent;
    configuration.cloudEnabled = true;
    return configuration;
}

class CloudAIEngineTest : public ::testing::Test {
protected:
    CloudAIEngine engine(RedactionOptions masking = RedactionOptions::secrets, bool includeAppContent = true)
    {
        return CloudAIEngine(configurationFor(server.baseURL() + "/", includeAppContent), " " + kTestKey + "\n",
                             log, masking);
    }

    QList<DiagnosticRecord> records()
    {
        log.flushSynchronously();
        QList<DiagnosticRecord> result;
        for (const QByteArray& line : logLines())
            result.append(DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object()));
        return result;
    }

    QList<QByteArray> logLines()
    {
        log.flushSynchronously();
        QFile file(logFolder.path() + "/diagnostics.0.jsonl");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    static QJsonObject greetingSchema()
    {
        return CloudAIEngine::objectSchema({ { "text", CloudAIEngine::stringSchema() } });
    }

    FakeModelServer server;
    QTemporaryDir logFolder;
    DiagnosticLog log { logFolder.path(), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system() };
};

using Kind = DiagnosticFailure::Kind;

} // namespace

TEST_F(CloudAIEngineTest, constructionChecksConfigurationThenKey)
{
    AIConfiguration disabled = configurationFor(server.baseURL());
    disabled.cloudEnabled = false;
    AIConfiguration onDevice = configurationFor(server.baseURL());
    onDevice.backend = AIBackend::appleFoundationModels;
    const QList<std::tuple<const char*, AIConfiguration, QString, AIError::Case>> cases {
        { "cloud off, blank key", disabled, "   ", AIError::Case::cloudDisabled },
        { "on-device backend", onDevice, kTestKey, AIError::Case::backendUnavailable },
        { "plain http to another host", configurationFor("http://example.com/v1"), kTestKey,
          AIError::Case::invalidConfiguration },
        { "key of blanks and line breaks", configurationFor(server.baseURL()), " \n\t\r\n ",
          AIError::Case::missingAPIKey },
        { "key with a line break inside", configurationFor(server.baseURL()), "sk-1\r\nX-Other: 1",
          AIError::Case::invalidAPIKey },
        { "key with a zero-width space", configurationFor(server.baseURL()), QString::fromUtf8("sk-1\u200b2"),
          AIError::Case::invalidAPIKey },
    };
    for (const auto& [name, configuration, key, expected] : cases) {
        SCOPED_TRACE(name);
        const auto error = errorAs<AIError>(failureOf([&] { CloudAIEngine(configuration, key, log, RedactionOptions::secrets); }));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->errorCase(), expected);
    }
    const CloudAIEngine built = engine();
    EXPECT_EQ(built.configuration().baseURL, server.baseURL());
    EXPECT_EQ(built.configuration().model, "test-model");
}

TEST_F(CloudAIEngineTest, connectionTestAcceptsAnyNonBlankAnswer)
{
    const QList<std::pair<std::optional<QString>, bool>> answers {
        { "OK", true }, { "Connection works.", true }, { "", false }, { " \n\t ", false }, { std::nullopt, false },
    };
    for (const auto& [answer, passes] : answers) {
        SCOPED_TRACE(answer.value_or("null").toStdString());
        server.enqueue(FakeReply::completion(answer, QStringLiteral("length")));
        const std::exception_ptr error = failureOf([&] { engine().testConnection(CancellationToken()); });
        if (passes) {
            EXPECT_FALSE(error);
        } else {
            ASSERT_TRUE(errorAs<AIError>(error).has_value());
            EXPECT_EQ(errorAs<AIError>(error)->errorCase(), AIError::Case::invalidResponse);
        }
    }
    EXPECT_EQ(server.requests().value(0).json(),
              (QJsonObject { { "model", "test-model" },
                             { "max_tokens", 128 },
                             { "messages", QJsonArray { QJsonObject { { "role", "user" },
                                                                      { "content",
                                                                        PromptCatalog::Cloud::connectionTest } } } } }));
    EXPECT_EQ(server.requestCount(), answers.size());
}

TEST_F(CloudAIEngineTest, refusedRequestReachesTheCallerAsRequestFailedAndTheLogAsItsStatus)
{
    server.enqueue(FakeReply::withStatus(401, R"({"error":{"message":"Incorrect API key provided: sk-test"}})"));
    const QUuid operation = QUuid::createUuid();
    DiagnosticContext::Binding binding(operation);
    const std::exception_ptr error = failureOf([&] { engine().testConnection(CancellationToken()); });
    const auto aiError = errorAs<AIError>(error);
    ASSERT_TRUE(aiError.has_value());
    EXPECT_EQ(aiError->errorCase(), AIError::Case::requestFailed);
    EXPECT_EQ(server.requestCount(), 1);

    const QList<DiagnosticRecord> logged = records();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].outcome, DiagnosticOutcome::started);
    EXPECT_EQ(logged[1].outcome, DiagnosticOutcome::failed);
    EXPECT_EQ(logged[1].failure, DiagnosticFailure(Kind::http, 401));
    for (const DiagnosticRecord& record : logged) {
        EXPECT_EQ(record.operation, DiagnosticOperation::aiModelRequest);
        EXPECT_EQ(record.operationID, operation);
    }
    // Neither the key nor the endpoint appear in the log or in any error text.
    const QByteArray port = QByteArray::number(server.port());
    for (const QByteArray& line : logLines()) {
        EXPECT_FALSE(line.contains(kTestKey.toUtf8()));
        EXPECT_FALSE(line.contains(port));
    }
    for (const QString& text : { QString::fromStdString(aiError->what()), aiError->message() }) {
        EXPECT_FALSE(text.contains(kTestKey));
        EXPECT_FALSE(text.contains("127.0.0.1"));
        EXPECT_FALSE(text.contains("Incorrect"));
    }
}

TEST_F(CloudAIEngineTest, serviceUnavailableRetriedOnceIsLoggedWithItsStatus)
{
    server.enqueue(FakeReply::withStatus(503));
    server.enqueue(FakeReply::withStatus(503));
    const CloudAIEngine built = engine();
    RequestCancellation flag;
    const std::exception_ptr error = failureOf(
        [&] { built.structured<Greeting>(greetingSchema(), "Greet.", "{}", flag); });
    EXPECT_TRUE(errorAs<RetryError>(error).has_value());
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(errorAs<AIError>(CloudAIEngine::safeError(error, false))->errorCase(), AIError::Case::requestFailed);
    const QList<DiagnosticRecord> logged = records();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[1].failure, DiagnosticFailure(Kind::http, 503));
}

TEST_F(CloudAIEngineTest, cancelInFlightEndsInCancellationNeverRequestFailed)
{
    server.enqueue(FakeReply::hanging());
    const CancellationToken token;
    std::thread canceller([&] {
        if (server.waitForRequests(1))
            token.cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    const std::exception_ptr error = failureOf([&] { engine().testConnection(token); });
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(errorAs<CancellationError>(error).has_value());
    EXPECT_FALSE(errorAs<AIError>(error).has_value());
    const QList<DiagnosticRecord> logged = records();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[1].outcome, DiagnosticOutcome::cancelled);
    EXPECT_EQ(logged[1].failure, DiagnosticFailure(Kind::cancelled));
}

TEST(CloudAIEngineFrame, safeErrorAndDiagnosticFailureTables)
{
    const auto ptr = [](auto error) { return std::make_exception_ptr(error); };
    const auto http = [&](int status) { return ptr(HttpCallError(status, nullptr, false)); };
    const auto transport = ptr(TransportError(1));
    const auto retried = [&](std::exception_ptr last) { return ptr(RetryError(last, 2, RetryError::Reason::maxRetriesExceeded)); };
    const AIError::Case requestFailed = AIError::Case::requestFailed;
    const AIError::Case invalidResponse = AIError::Case::invalidResponse;
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool cancelled;
        std::optional<AIError::Case> safe; // absent: cancellation
        DiagnosticFailure failure;
    };
    const QList<Case> cases {
        { "cancellation", ptr(CancellationError()), false, std::nullopt, DiagnosticFailure(Kind::cancelled) },
        { "flag set over an HTTP failure", http(500), true, std::nullopt, DiagnosticFailure(Kind::cancelled) },
        { "flag set over an abort", ptr(AbortedError()), true, std::nullopt, DiagnosticFailure(Kind::cancelled) },
        { "HTTP 401", http(401), false, requestFailed, DiagnosticFailure(Kind::http, 401) },
        { "HTTP 100", http(100), false, requestFailed, DiagnosticFailure(Kind::http, 100) },
        { "status 600 without cause", http(600), false, requestFailed, DiagnosticFailure(Kind::unknown) },
        { "transport failure inside", ptr(HttpCallError(0, transport, true)), false, requestFailed,
          DiagnosticFailure(Kind::network, 1) },
        { "503 inside retries", retried(http(503)), false, requestFailed, DiagnosticFailure(Kind::http, 503) },
        { "three levels deep", retried(retried(ptr(HttpCallError(0, transport, true)))), false, requestFailed,
          DiagnosticFailure(Kind::network, 1) },
        { "four levels deep", retried(retried(retried(retried(http(503))))), false, requestFailed,
          DiagnosticFailure(Kind::unknown) },
        { "no object", ptr(NoObjectGeneratedError(ModelFinishReason::stop)), false, invalidResponse,
          DiagnosticFailure(Kind::invalidResponse) },
        { "decoding", ptr(JsonDecodeError("text")), false, invalidResponse, DiagnosticFailure(Kind::invalidResponse) },
        { "time-out", ptr(ModelTimeoutError(ModelTimeoutError::Which::step)), false, requestFailed,
          DiagnosticFailure(Kind::timeout) },
        { "unusable answer", ptr(EndpointResponseError(EndpointResponseError::Case::malformed)), false, requestFailed,
          DiagnosticFailure(Kind::invalidResponse) },
        { "anything else", ptr(std::runtime_error("boom")), false, requestFailed, DiagnosticFailure(Kind::unknown) },
        { "cloudDisabled", ptr(AIError(AIError::Case::cloudDisabled)), false, AIError::Case::cloudDisabled,
          DiagnosticFailure(Kind::configuration) },
        { "missingAPIKey", ptr(AIError(AIError::Case::missingAPIKey)), false, AIError::Case::missingAPIKey,
          DiagnosticFailure(Kind::configuration) },
        { "invalidResponse", ptr(AIError(invalidResponse)), false, invalidResponse,
          DiagnosticFailure(Kind::invalidResponse) },
        { "requestFailed", ptr(AIError(requestFailed)), false, requestFailed, DiagnosticFailure(Kind::unknown) },
        { "historyChanged", ptr(AIError(AIError::Case::historyChanged)), false, AIError::Case::historyChanged,
          DiagnosticFailure(Kind::validation) },
        { "contextLimit", ptr(AIError(AIError::Case::contextLimit)), false, AIError::Case::contextLimit,
          DiagnosticFailure(Kind::validation) },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::exception_ptr safe = CloudAIEngine::safeError(testCase.error, testCase.cancelled);
        if (testCase.safe) {
            ASSERT_TRUE(errorAs<AIError>(safe).has_value());
            EXPECT_EQ(errorAs<AIError>(safe)->errorCase(), *testCase.safe);
        } else {
            EXPECT_TRUE(errorAs<CancellationError>(safe).has_value());
        }
        EXPECT_EQ(CloudAIEngine::diagnosticFailure(testCase.error, testCase.cancelled), testCase.failure);
    }
}

TEST_F(CloudAIEngineTest, sanitizedMasksBeforeCuttingAndNeverSplitsAPlaceholder)
{
    const QString placeholder = Redaction::mask(kGitHubToken, RedactionOptions::secrets);
    ASSERT_NE(placeholder, kGitHubToken);
    AIHistoryRecord record;
    record.id = "event-1";
    record.timestamp = "2026-03-01T08:05:09Z";
    record.app = QString(250, 'A');
    record.applicationID = "com.example.editor";
    record.kind = "content_changed";

    struct Case {
        const char* name;
        bool includeAppContent;
        std::optional<QString> content;
        bool recordTruncated;
        std::optional<QString> expectedContent;
        bool expectedTruncated;
    };
    const QString edge = QString(2995, 'x') + ' ';
    const QList<Case> cases {
        { "3,000 characters", true, QString(3000, 'x'), false, QString(3000, 'x'), false },
        { "3,001 characters", true, QString(3001, 'x'), false, QString(3000, 'x'), true },
        { "captured truncated", true, QString(10, 'x'), true, QString(10, 'x'), true },
        { "placeholder across the cut", true, edge + kGitHubToken, false, edge, true },
        { "no content, flag kept", true, std::nullopt, true, std::nullopt, true },
        { "app content off", false, QString(10, 'x'), true, std::nullopt, false },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        record.content = testCase.content;
        record.contentTruncated = testCase.recordTruncated;
        const AIHistoryRecord sent = engine(RedactionOptions::secrets, testCase.includeAppContent).sanitized(record);
        EXPECT_EQ(sent.content, testCase.expectedContent);
        EXPECT_EQ(sent.contentTruncated, testCase.expectedTruncated);
        EXPECT_EQ(sent.app, QString(200, 'A'));
    }

    // A 300-character title whose cut would fall inside the placeholder is cut before it.
    record.title = QString(289, 't') + ' ' + kGitHubToken;
    record.url = "https://example.com/?token=" + kGitHubToken;
    const AIHistoryRecord sent = engine().sanitized(record);
    EXPECT_EQ(sent.title, QString(289, 't') + ' ');
    EXPECT_FALSE(sent.url->contains(kGitHubToken));
}

TEST_F(CloudAIEngineTest, structuredRequestMasksItsPromptOutsideTheKeptKeys)
{
    const QString address = QStringLiteral("ann.lee@zorvik-mail.com");
    for (int i = 0; i < 2; ++i)
        server.enqueue(FakeReply::completion(QStringLiteral("{\"text\":\"Hi\"}")));
    const CloudAIEngine built = engine(RedactionOptions(true));
    RequestCancellation flag;
    const QJsonObject payload { { "records", QJsonArray { QJsonObject { { "id", address },
                                                                      { "title", "Mail to " + address },
                                                                      { "sourceEventIDs", QJsonArray { address } } } } } };
    EXPECT_EQ(built.structured<Greeting>(greetingSchema(), "Greet.", CloudAIEngine::encoded(payload), flag).text, "Hi");
    built.structured<Greeting>(greetingSchema(), "Greet.", "Write to " + address, flag);

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    const QString sentJSON = requests[0].json().value("messages").toArray()[1].toObject().value("content").toString();
    const QJsonObject sentRecord = Json::parseObject(sentJSON.toUtf8()).value("records").toArray()[0].toObject();
    EXPECT_EQ(sentRecord.value("id").toString(), address);
    EXPECT_EQ(sentRecord.value("sourceEventIDs").toArray()[0].toString(), address);
    EXPECT_FALSE(sentRecord.value("title").toString().contains(address));
    const QString sentText = requests[1].json().value("messages").toArray()[1].toObject().value("content").toString();
    EXPECT_TRUE(sentText.startsWith("Write to "));
    EXPECT_FALSE(sentText.contains(address));
}

TEST_F(CloudAIEngineTest, structuredRequestRepairsOnlyAStoppedAnswerThatDoesNotDecode)
{
    struct Case {
        const char* name;
        QList<FakeReply> replies;
        int expectedRequests;
        std::optional<QString> expectedText;             // success
        std::optional<AIError::Case> expectedSafeError;  // failure, after safeError
        std::optional<qint64> expectedCode;              // of the extra invalidResponse record
    };
    const auto reply = [](const char* text, std::optional<QString> reason = QStringLiteral("stop")) {
        return FakeReply::completion(QString::fromUtf8(text), reason);
    };
    const QList<Case> cases {
        { "prose, then JSON", { reply("Sure! Hello."), reply(R"({"text":"Hello"})") }, 2, "Hello", {}, {} },
        { "missing key, then JSON", { reply(R"({"greeting":"x"})"), reply(R"({"text":"Hi"})") }, 2, "Hi", {}, {} },
        { "prose twice", { reply("Hello."), reply("Hello again.") }, 2, {}, AIError::Case::invalidResponse, {} },
        { "length", { reply(R"({"text":"Hel)", QStringLiteral("length")) }, 1, {}, AIError::Case::invalidResponse,
          CloudAIEngine::finishedByLengthCode },
        { "valid JSON but length", { reply(R"({"text":"Hi"})", QStringLiteral("length")) }, 1, {},
          AIError::Case::invalidResponse, CloudAIEngine::finishedByLengthCode },
        { "content filter", { reply("", QStringLiteral("content_filter")) }, 1, {}, AIError::Case::invalidResponse,
          CloudAIEngine::finishedOtherwiseCode },
        { "no finish reason", { reply(R"({"text":"Hi"})", std::nullopt) }, 1, {}, AIError::Case::invalidResponse,
          CloudAIEngine::finishedOtherwiseCode },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FakeModelServer endpoint;
        for (const FakeReply& scripted : testCase.replies)
            endpoint.enqueue(scripted);
        QTemporaryDir folder;
        DiagnosticLog caseLog(folder.path(), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                              DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system());
        const CloudAIEngine built(configurationFor(endpoint.baseURL()), kTestKey, caseLog, RedactionOptions::secrets);
        RequestCancellation flag;
        std::optional<Greeting> greeting;
        const std::exception_ptr error
            = failureOf([&] { greeting = built.structured<Greeting>(greetingSchema(), "Greet.", "{}", flag); });
        EXPECT_EQ(endpoint.requestCount(), testCase.expectedRequests);
        if (testCase.expectedText) {
            ASSERT_TRUE(greeting.has_value());
            EXPECT_EQ(greeting->text, *testCase.expectedText);
        } else {
            EXPECT_EQ(errorAs<AIError>(CloudAIEngine::safeError(error, false))->errorCase(), *testCase.expectedSafeError);
        }
        caseLog.flushSynchronously();
        QFile file(folder.path() + "/diagnostics.0.jsonl");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<DiagnosticRecord> logged;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                logged.append(DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object()));
        // started and succeeded per request, then the finish-reason record when there is one.
        ASSERT_EQ(logged.size(), 2 * testCase.expectedRequests + (testCase.expectedCode ? 1 : 0));
        if (testCase.expectedCode) {
            EXPECT_EQ(logged[1].outcome, DiagnosticOutcome::succeeded);
            EXPECT_EQ(logged[2].outcome, DiagnosticOutcome::failed);
            EXPECT_EQ(logged[2].failure, DiagnosticFailure(Kind::invalidResponse, *testCase.expectedCode));
        }

        // Every request: the system text with the schema paragraph, the same user message; the
        // repair adds its paragraph and nothing else.
        const QList<RecordedRequest> requests = endpoint.requests();
        const QString schemaText = R"({"additionalProperties":false,"properties":{"text":{"type":"string"}},)"
                                   R"("required":["text"],"type":"object"})";
        const QString firstSystem = "Greet." + PromptCatalog::Cloud::structuredOutput(schemaText);
        for (int i = 0; i < requests.size(); ++i) {
            const QJsonArray messages = requests[i].json().value("messages").toArray();
            ASSERT_EQ(messages.size(), 2);
            EXPECT_EQ(messages[0].toObject().value("content").toString(),
                      i == 0 ? firstSystem : firstSystem + PromptCatalog::Cloud::repairStructuredOutput);
            EXPECT_EQ(messages[1].toObject(), (QJsonObject { { "role", "user" }, { "content", "{}" } }));
            EXPECT_EQ(requests[i].json().value("max_tokens").toInt(), 3000);
        }
    }
}

TEST_F(CloudAIEngineTest, cancelledFlagSendsNothing)
{
    const CloudAIEngine built = engine();
    RequestCancellation flag;
    flag.cancel();
    EXPECT_TRUE(errorAs<CancellationError>(
                    failureOf([&] { built.structured<Greeting>(greetingSchema(), "Greet.", "{}", flag); }))
                    .has_value());
    const CancellationToken token;
    token.cancel();
    EXPECT_TRUE(errorAs<CancellationError>(failureOf([&] { built.testConnection(token); })).has_value());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(CloudAIEngineFrame, schemaBuilders)
{
    EXPECT_EQ(CloudAIEngine::encoded(QJsonValue(CloudAIEngine::objectSchema({ { "text", CloudAIEngine::stringSchema() } }))),
              R"({"additionalProperties":false,"properties":{"text":{"type":"string"}},"required":["text"],"type":"object"})");
    const std::map<QString, QJsonValue> properties { { "b", CloudAIEngine::stringSchema() },
                                                     { "a", CloudAIEngine::sourcesSchema() } };
    EXPECT_EQ(CloudAIEngine::objectSchema(properties).value("required").toArray(), QJsonArray({ "a", "b" }));
    EXPECT_EQ(CloudAIEngine::objectSchema(properties, QStringList { "b" }).value("required").toArray(),
              QJsonArray({ "b" }));
    EXPECT_EQ(CloudAIEngine::encoded(QJsonValue(CloudAIEngine::boundedStringSchema(0))),
              R"({"maxLength":0,"minLength":1,"type":"string"})");
    EXPECT_EQ(CloudAIEngine::encoded(QJsonValue(CloudAIEngine::nullableString())), R"({"type":["string","null"]})");
    EXPECT_EQ(CloudAIEngine::encoded(QJsonValue("a/b")), R"("a/b")");
}

TEST(CloudAIEngineFrame, datesAndDurations)
{
    const Instant instant = 1772406000.0; // 2026-03-01T23:00:00Z
    EXPECT_EQ(CloudAIEngine::dateString(instant, "Asia/Shanghai"), "2026-03-02");
    EXPECT_EQ(CloudAIEngine::dateString(instant, "Foo/Bar"), "2026-03-01");
    EXPECT_EQ(CloudAIEngine::elapsedMS(100.0, 100.2509), 250);
    EXPECT_EQ(CloudAIEngine::elapsedMS(100.0, 99.0), 0);
}
