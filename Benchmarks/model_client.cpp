// One chat-completions request through the model client (building the body,
// sending it on the client's network thread, waiting, parsing the completion
// and its JSON answer) against a bare QNetworkAccessManager POST of the same
// bytes with the same headers to the same local fake endpoint, in the same
// run, interleaved. "ratio" is the client's total time over the bare POST's,
// "ratio_paired_median" the median of the per-request ratios (the steadiest
// figure on a busy machine): the client's own overhead. "body_build_us" is
// the time to write one request body. The payload is a day's review-sized prompt (about
// 60 KB) and a 2 KB JSON answer.
#include "FakeModelServer.h"
#include "ModelClient/ChatModel.h"
#include "ModelClient/OpenAICompatibleProvider.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace zorvik;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

QString reviewSizedPayload()
{
    QJsonArray records;
    for (int i = 0; i < 120; ++i)
        records.append(QJsonObject {
            { "id", QStringLiteral("6F9619FF-8B86-D011-B42D-%1").arg(i, 12, 10, QLatin1Char('0')) },
            { "timestamp", "2026-03-01T08:05:09Z" },
            { "app", "Text Editor" },
            { "applicationID", "org.example.editor" },
            { "kind", "window_changed" },
            { "title", QStringLiteral("Quarterly report draft, section %1 - Text Editor").arg(i) },
            { "note", "Rewrote the summary and checked the totals against the spreadsheet before the call." },
            { "contentTruncated", false },
        });
    return QString::fromUtf8(QJsonDocument(QJsonObject { { "date", "2026-03-01" },
                                                         { "records", records },
                                                         { "totalEventCount", 120 } })
                                 .toJson(QJsonDocument::Compact));
}

FakeReply answer()
{
    QJsonArray insights;
    for (int i = 0; i < 8; ++i)
        insights.append(QJsonObject { { "text", "Finished the quarterly report draft and sent it for review." },
                                      { "sourceEventIDs", QJsonArray { "6F9619FF-8B86-D011-B42D-000000000001" } } });
    const QJsonObject review { { "headline", "A focused day on the report" },
                               { "summary", "Most of the day went into the report." },
                               { "highlights", insights } };
    return FakeReply::completion(QString::fromUtf8(QJsonDocument(review).toJson(QJsonDocument::Compact)));
}

void clientOverhead(benchmark::State& state)
{
    FakeModelServer server;
    const ChatModel model
        = OpenAICompatibleProvider("zorvik", server.baseURL(), "sk-bench-0123456789", true).chatModel("bench-model");
    ModelRequest request;
    request.system = QString(2000, 'i');
    request.messages = { ModelMessage::user(reviewSizedPayload()) };
    request.responseSchema = QJsonObject { { "type", "object" } };
    request.settings.maxOutputTokens = 3000;
    request.settings.maxRetries = 1;
    request.settings.totalTimeoutMs = 120000;
    request.settings.stepTimeoutMs = 45000;
    request.settings.abortSignal = [] { return false; };

    // The reference sends what the client sent, with the same headers.
    server.enqueue(answer());
    model.generateText(request);
    const QByteArray bytes = server.requests().value(0).body;
    QNetworkAccessManager manager;
    QNetworkRequest bare(model.provider().endpoint());
    bare.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    bare.setRawHeader("Accept", "application/json");
    bare.setRawHeader("Authorization", model.provider().authorization());
    const auto post = [&] {
        QNetworkReply* reply = manager.post(bare, bytes);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body.size();
    };
    server.enqueue(answer());
    post();

    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        state.PauseTiming();
        server.enqueue(answer());
        server.enqueue(answer());
        state.ResumeTiming();
        auto start = Clock::now();
        const ModelResult result = model.generateText(request);
        benchmark::DoNotOptimize(result.structuredObject().size());
        ours.push_back(seconds(start));

        start = Clock::now();
        benchmark::DoNotOptimize(post());
        reference.push_back(seconds(start));
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const auto total = [](const std::vector<double>& v) { double s = 0; for (double x : v) s += x; return s; };
    state.counters["request_kb"] = double(bytes.size()) / 1024.0;
    state.counters["client_median_us"] = median(ours) * 1e6;
    state.counters["bare_median_us"] = median(reference) * 1e6;
    std::vector<double> paired;
    for (size_t i = 0; i < ours.size(); ++i)
        paired.push_back(ours[i] / reference[i]);
    state.counters["ratio_median"] = median(ours) / median(reference);
    state.counters["ratio_paired_median"] = median(paired);
    const QList<ModelMessage> messages { ModelMessage::system(*request.system), request.messages[0] };
    const auto buildStart = Clock::now();
    for (int i = 0; i < 100; ++i)
        benchmark::DoNotOptimize(model.requestBody(messages, request, std::nullopt, true).size());
    state.counters["body_build_us"] = seconds(buildStart) / 100 * 1e6;
    state.counters["ratio"] = total(ours) / total(reference);
}
BENCHMARK(clientOverhead)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
