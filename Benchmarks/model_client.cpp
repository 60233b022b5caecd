// One chat-completions request through the model client (building the body,
// sending it on the client's network thread, waiting, parsing the completion
// and its JSON answer) against a bare QNetworkAccessManager POST of the same
// bytes with the same headers to the same local fake endpoint, in the same
// run, interleaved. "ratio" is the client's total time over the bare POST's,
// "ratio_paired_median" the median of the per-request ratios (the steadiest
// figure on a busy machine): the client's own overhead. "body_build_us" is
// the time to write one request body. The payload is a day's review-sized prompt (about
// 60 KB) and a 2 KB JSON answer.
//
// A chat question through the app's AI facade (tool step, retrieval end and the
// structured answer, over a real history in a temporary folder) while three background
// model calls (morning notes the endpoint holds without answering) are in flight,
// against the same question alone, interleaved in the same run. The app's shared
// thread pool is cut to three threads, as on a small machine, and stays that way for
// both. "ratio" is the busy question's total time over the lone one's; the question
// must not wait behind the background calls.
#include "FakeModelServer.h"
#include "ModelClient/ChatModel.h"
#include "ModelClient/OpenAICompatibleProvider.h"

#include "AI/AIService.h"
#include "AICredentialStoring.h"
#include "ActivityContext.h"
#include "ActivityStore.h"
#include "CancellationToken.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "Recording/ActivityService.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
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

class BenchCredentials final : public AICredentialStoring {
public:
    bool containsKey(const QString& account) override { return keys.contains(account); }
    std::optional<QString> key(const QString& account, bool) override
    {
        return keys.contains(account) ? std::optional(keys.value(account)) : std::nullopt;
    }
    using AICredentialStoring::key;
    void save(const QString& key, const QString& account) override { keys.insert(account, key); }
    void remove(const QString& account) override { keys.remove(account); }
    QMap<QString, QString> keys;
};

/// Runs the main thread's events until `done` holds; false after `timeoutMs`.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void questionBesideBackgroundCalls(benchmark::State& state)
{
    QThreadPool& shared = *QThreadPool::globalInstance();
    const int sharedThreads = shared.maxThreadCount();
    shared.setMaxThreadCount(3);

    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath("defaults.conf") };
    DiagnosticLog log { dir.filePath("log"), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, zorvik::Clock::system() };
    ActivityService activity(false, defaults, QUrl::fromLocalFile(dir.filePath("activity.sqlite")), log, false);
    spinUntil([&] { return activity.store() != nullptr; });
    activity.saveMoment(ActivityContext { "zorvik.manual", "Personal note", std::nullopt, std::nullopt },
                        QStringLiteral("Sent the quarterly report"));
    activity.drainWrites();
    QCoreApplication::processEvents();
    const QString source
        = activity.store()->events(double(QDateTime::currentSecsSinceEpoch()), DayCalendar::system(), 1).value(0).id;

    FakeModelServer server;
    AIService ai(activity, defaults, std::make_shared<BenchCredentials>(), log);
    AIConfiguration configuration;
    configuration.baseURL = server.baseURL();
    configuration.model = QStringLiteral("bench-model");
    configuration.cloudEnabled = true;
    ai.saveConfiguration(configuration, QStringLiteral("sk-bench-0123456789"));

    const QJsonObject envelope { { "text", "You sent the quarterly report." },
                                 { "sourceEventIDs", QJsonArray { source } },
                                 { "evidenceStatus", "supported" } };
    const auto question = [&] {
        server.enqueue(FakeReply::toolCalls({ { "call_1", "list_activity", R"({"limit":20})" } }));
        server.enqueue(FakeReply::completion(QStringLiteral("ok")));
        server.enqueue(FakeReply::completion(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact))));
        const qsizetype before = ai.answers().size();
        const auto start = Clock::now();
        const double now = double(QDateTime::currentSecsSinceEpoch());
        if (!ai.ask(QStringLiteral("What did I send?"), now - 3600, now + 60))
            return -1.0;
        const bool answered = spinUntil([&] { return !ai.isRunning(); });
        const double elapsed = seconds(start);
        return answered && ai.answers().size() == before + 1 ? elapsed : -1.0;
    };

    MorningNoteInput note;
    note.date = double(QDateTime::currentSecsSinceEpoch());
    note.timeZoneIdentifier = QStringLiteral("UTC");
    AIHistoryRecord record;
    record.id = source;
    record.timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    record.kind = QStringLiteral("moment");
    note.records = { record };
    note.totalEventCount = 1;

    question(); // warm-up
    std::vector<double> alone;
    std::vector<double> busy;
    int failures = 0;
    for (auto _ : state) {
        const double lone = question();
        failures += lone < 0;
        alone.push_back(lone);

        state.PauseTiming();
        const int before = server.requestCount();
        std::vector<CancellationToken> tokens(3);
        int ended = 0;
        for (const CancellationToken& token : tokens) {
            server.enqueue(FakeReply::hanging());
            ai.morningNote(note, [&ended](AsyncResult<MorningNote>) { ++ended; }, token);
        }
        spinUntil([&] { return server.requestCount() >= before + 3; });
        state.ResumeTiming();

        const double crowded = question();
        failures += crowded < 0;
        busy.push_back(crowded);

        state.PauseTiming();
        for (const CancellationToken& token : tokens)
            token.cancel();
        spinUntil([&] { return ended == 3; });
        state.ResumeTiming();
    }
    shared.setMaxThreadCount(sharedThreads);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const auto total = [](const std::vector<double>& v) { double s = 0; for (double x : v) s += x; return s; };
    state.counters["alone_median_us"] = median(alone) * 1e6;
    state.counters["busy_median_us"] = median(busy) * 1e6;
    state.counters["unanswered"] = failures;
    state.counters["ratio_median"] = median(busy) / median(alone);
    state.counters["ratio"] = failures ? 0.0 : total(busy) / total(alone);
    if (failures)
        state.SkipWithError("a question was not answered");
}
BENCHMARK(questionBesideBackgroundCalls)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
