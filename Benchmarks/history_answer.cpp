// A history answer over a generated history of 1,000,000 events against the
// fake model endpoint: four retrieval steps (a listing, a search for a common
// term, the details of three records, a narrowed listing), a closing text
// step and the structured final answer. The model's own latency is the time
// of the six exchanges with the endpoint: after each answer the same six
// request bodies are posted again, with the same replies, and that time is
// taken off the answer's ("outside_ms": tools, ledger, masking, prompts,
// payloads, validation). "ratio" sets it against the same four
// history-service calls made directly on a fresh service, measured in the
// same run, alternating with it.
#include "CloudAIEngine.h"
#include "EvidenceLedger.h"
#include "FakeModelServer.h"
#include "GeneratedHistory.h"
#include "HistoryQueryService.h"
#include "ModelClient/ModelNetworkThread.h"
#include "ModelClient/OpenAICompatibleProvider.h"
#include "Prompts/PromptCatalog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <benchmark/benchmark.h>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

constexpr qint64 pageSize = 20;

QString json(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

void answer(benchmark::State& state)
{
    History& h = history();
    const std::shared_ptr<ActivityStore> store(h.store.get(), [](ActivityStore*) {});
    const Instant from = firstEvent;
    const Instant to = h.lastTime + 1;
    const qint64 revision = store->historyRevision();
    const QString narrowStart = PromptCatalog::instantString(h.middleTime - 3600);
    const QString narrowEnd = PromptCatalog::instantString(h.middleTime);
    const auto makeService = [&] {
        return std::make_unique<HistoryQueryService>(store, from, to, true, std::nullopt, revision, std::nullopt,
                                                     std::nullopt, RedactionOptions::secrets);
    };
    QStringList ids;
    for (const AIHistoryRecord& record : makeService()->list({}, {}, {}, 3, CancellationToken::none()).records)
        ids.append(record.id);

    FakeModelServer server;
    QTemporaryDir logFolder;
    DiagnosticLog log(logFolder.path(), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                      DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system());
    AIConfiguration configuration;
    configuration.baseURL = server.baseURL();
    configuration.model = QStringLiteral("bench-model");
    configuration.includeAppContent = true;
    configuration.cloudEnabled = true;
    CloudAIEngine engine(configuration, QStringLiteral("sk-bench-0123456789"), log, RedactionOptions::secrets);

    const QList<ModelToolCall> calls {
        { "c1", "list_activity", json({ { "limit", pageSize } }) },
        { "c2", "search_activity", json({ { "query", commonTerm }, { "limit", pageSize } }) },
        { "c3", "get_activity", json({ { "ids", QJsonArray::fromStringList(ids) } }) },
        { "c4", "list_activity", json({ { "start", narrowStart }, { "end", narrowEnd }, { "limit", pageSize } }) },
    };
    const QString envelope = json({ { "text", "You worked on the report." },
                                    { "sourceEventIDs", QJsonArray { ids.first() } },
                                    { "evidenceStatus", "supported" } });
    const auto script = [&] {
        for (const ModelToolCall& call : calls)
            server.enqueue(FakeReply::toolCalls({ call }));
        server.enqueue(FakeReply::completion(QStringLiteral("Done.")));
        server.enqueue(FakeReply::completion(envelope));
    };
    const OpenAICompatibleProvider provider(QStringLiteral("zorvik"), server.baseURL(),
                                            QStringLiteral("sk-bench-0123456789"), true);
    QNetworkRequest http(provider.endpoint());
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    http.setRawHeader(QByteArrayLiteral("Authorization"), provider.authorization());

    double ours = 0, reference = 0, model = 0, resanitizing = 0, payloadMasking = 0, toolCalls = 0;
    for (auto _ : state) {
        QList<AIHistoryRecord> shown;
        auto started = Stopwatch::now();
        {
            const auto service = makeService();
            const CancellationToken none = CancellationToken::none();
            shown += service->list({}, {}, {}, pageSize, none).records;
            shown += service->search(commonTerm, {}, {}, {}, {}, pageSize, none).records;
            shown += service->get(ids, none);
            shown += service->list(narrowStart, narrowEnd, {}, pageSize, none).records;
        }
        reference += seconds(started);

        // Two parts of the answer's own work, for the breakdown: the tools' second sanitizing
        // of the service's records, and the outgoing masking of a final payload holding them.
        started = Stopwatch::now();
        QJsonArray payload;
        for (const AIHistoryRecord& record : shown)
            payload.append(engine.sanitized(record).toJson());
        resanitizing += seconds(started);
        const QString text = CloudAIEngine::encoded(payload);
        // The four tool calls alone, as the client runs them (decode, tool, result JSON).
        {
            const auto service = makeService();
            EvidenceLedger ledger;
            RequestCancellation flag;
            started = Stopwatch::now();
            const std::map<QString, ModelTool> tools = engine.makeTools(*service, ledger, flag, {});
            for (const ModelToolCall& call : calls)
                benchmark::DoNotOptimize(
                    tools.at(call.name).decode(QJsonDocument::fromJson(call.arguments.toUtf8()).object())());
            toolCalls += seconds(started);
        }
        started = Stopwatch::now();
        benchmark::DoNotOptimize(engine.maskedOutgoing(text).size());
        payloadMasking += seconds(started);

        script();
        const int before = server.requestCount();
        started = Stopwatch::now();
        const auto service = makeService();
        const HistoryAnswer result
            = engine.answer(QStringLiteral("What did I do on the report?"), *service, QStringLiteral("UTC"), {},
                            CancellationToken::none());
        ours += seconds(started);
        const QList<RecordedRequest> sent = server.requests().mid(before);
        if (result.sourceEventIDs != QStringList { ids.first() } || sent.size() != 6) {
            state.SkipWithError("the answer did not come back as scripted");
            break;
        }

        script();
        started = Stopwatch::now();
        for (const RecordedRequest& request : sent) {
            const ModelHttpResponse response = ModelNetworkThread::shared().post(
                http, request.body, Stopwatch::now() + std::chrono::seconds(30), ModelTimeoutError::Which::total,
                [] { return false; });
            benchmark::DoNotOptimize(QJsonDocument::fromJson(response.body).isObject());
        }
        model += seconds(started);
    }
    const double n = double(state.iterations());
    state.counters["answer_ms"] = ours / n * 1e3;
    state.counters["model_ms"] = model / n * 1e3;
    state.counters["outside_ms"] = (ours - model) / n * 1e3;
    state.counters["direct_ms"] = reference / n * 1e3;
    state.counters["tool_calls_ms"] = toolCalls / n * 1e3;
    state.counters["resanitize_ms"] = resanitizing / n * 1e3;
    state.counters["payload_mask_ms"] = payloadMasking / n * 1e3;
    state.counters["ratio"] = (ours - model) / reference;
}

BENCHMARK(answer)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
