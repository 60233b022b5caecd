// Masking against detection alone on the same input, measured in the same run.
// Counters per scenario:
//   us         time of one masking call in microseconds
//   ratio      masking time over the time of RedactionRules::spans on the same
//              text with the same tiers (the target is at most 1.5)
//   ratio_parts  (JSON only) masking time over detection run on each masked
//              string of the document one by one: what is left is the cost of
//              parsing, placeholders and writing
#include "Redaction/Redaction.h"
#include "Redaction/RedactionRules.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <functional>

using namespace zorvik;

namespace {

const QString kKey = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");
const QString kURL = QStringLiteral("https://deploy:Hunter2Secret@db.example.com/main");

QString prose(qsizetype length)
{
    const QString piece = QStringLiteral(
        "Meeting notes — the deploy went through at 14:05, see https://wiki.example.com/ops/runbook?id=42 for the "
        "steps. The night build is green again and we agreed on v2.3.1-rc.2 for Thursday; password: see vault. "
        "Contact ops@example.org or +49 30 1234567 if it breaks. const total = items.reduce((a, b) => a + b, 0);\n"
        "报告 👩‍💻 export GITHUB_TOKEN=") + kKey + QStringLiteral(" then psql ") + kURL + QStringLiteral("\n");
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

QString toolResult()
{
    QJsonArray records;
    for (int i = 0; i < 100; ++i) {
        QJsonObject record;
        record.insert(QStringLiteral("id"), QStringLiteral("6F1C2B9E-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
        record.insert(QStringLiteral("occurredAt"), QStringLiteral("2025-03-0%1T10:%2:00Z").arg(1 + i % 9).arg(i % 60, 2, 10, QLatin1Char('0')));
        record.insert(QStringLiteral("kind"), QStringLiteral("window_changed"));
        record.insert(QStringLiteral("app"), QStringLiteral("Terminal"));
        record.insert(QStringLiteral("title"), i % 10 == 0 ? QStringLiteral("export KEY=") + kKey
                                                           : QStringLiteral("~/src/project — build %1").arg(i));
        record.insert(QStringLiteral("url"), i % 25 == 0 ? kURL : QStringLiteral("https://example.com/issues/%1").arg(i));
        record.insert(QStringLiteral("text"), prose(300 + i));
        records.append(record);
    }
    QJsonObject result;
    result.insert(QStringLiteral("records"), records);
    result.insert(QStringLiteral("cursor"), QStringLiteral("eyJkYXkiOjE3MDAwMDAwMDB9"));
    return QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

RedactionTiers tiersOf(const RedactionOptions& options)
{
    RedactionTiers tiers { RedactionTier::certain, RedactionTier::contextual };
    if (options.personalData)
        tiers.insert(RedactionTier::personal);
    return tiers;
}

void strings(const QJsonValue& value, const QSet<QString>& keeping, QStringList& out)
{
    if (value.isString())
        out << value.toString();
    else if (value.isArray())
        for (const QJsonValue& element : value.toArray())
            strings(element, keeping, out);
    else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!keeping.contains(it.key()))
                strings(it.value(), keeping, out);
    }
}

void report(benchmark::State& state, double maskTime, double detectTime)
{
    const double n = double(state.iterations());
    state.counters["us"] = maskTime / n * 1e6;
    state.counters["ratio"] = detectTime > 0 ? maskTime / detectTime : 0;
}

void text(benchmark::State& state, bool personal)
{
    const RedactionOptions options(personal);
    const RedactionTiers tiers = tiersOf(options);
    const QString input = prose(6000);
    Redaction::mask(input, options); // rules compiled, vault created
    double maskTime = 0;
    double detectTime = 0;
    for (auto _ : state) {
        detectTime += seconds([&] { benchmark::DoNotOptimize(RedactionRules::spans(input, tiers)); });
        maskTime += seconds([&] { benchmark::DoNotOptimize(Redaction::mask(input, options)); });
    }
    report(state, maskTime, detectTime);
}

void json(benchmark::State& state, bool personal)
{
    const RedactionOptions options(personal);
    const RedactionTiers tiers = tiersOf(options);
    const QString input = toolResult();
    const QSet<QString> keeping { QStringLiteral("id"), QStringLiteral("occurredAt"), QStringLiteral("kind"),
                                  QStringLiteral("cursor") };
    Redaction::maskJSON(input, options, keeping);
    QStringList parts;
    const QJsonObject document = QJsonDocument::fromJson(input.toUtf8()).object();
    strings(document, keeping, parts);
    double maskTime = 0;
    double detectTime = 0;
    double partsTime = 0;
    for (auto _ : state) {
        detectTime += seconds([&] { benchmark::DoNotOptimize(RedactionRules::spans(input, tiers)); });
        partsTime += seconds([&] {
            for (const QString& part : parts)
                benchmark::DoNotOptimize(RedactionRules::spans(part, tiers));
        });
        maskTime += seconds([&] { benchmark::DoNotOptimize(Redaction::maskJSON(input, options, keeping)); });
    }
    report(state, maskTime, detectTime);
    state.counters["ratio_parts"] = partsTime > 0 ? maskTime / partsTime : 0;
}

} // namespace

BENCHMARK_CAPTURE(text, secrets, false);
BENCHMARK_CAPTURE(text, personalData, true);
BENCHMARK_CAPTURE(json, secrets, false);
BENCHMARK_CAPTURE(json, personalData, true);

BENCHMARK_MAIN();
