// The certain-tier span finder over typical and adversarial texts, against one
// ICU pass of [A-Za-z0-9_-]{20,} over the same text (the reference, measured in
// the same run). Counters per scenario:
//   us_per_kB  time of the span finder per kilobyte of a 10,000-character text
//   growth     time at 10,000 characters over time at 1,000 characters
//   ratio      time at 10,000 characters over the reference pass
#include "Redaction/RedactionRules.h"

#include <benchmark/benchmark.h>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace zorvik;

namespace {

QString repeatTo(const QString& piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

QString typical(qsizetype length)
{
    return repeatTo(QStringLiteral(
        "Meeting notes — the deploy went through at 14:05, see https://wiki.example.com/ops/runbook?id=42 for the "
        "steps. Highlights: the cookie banner is fixed, the night build is green again (though flaky), and "
        "we agreed on v2.3.1-rc.2 for Thursday. Code: const total = items.reduce((a, b) => a + b, 0);\n"
        "Authorization is handled by the gateway; ask-me-anything session moved to Friday 报告 👩‍💻.\n"),
                    length);
}

QString privateKeyWithoutEnd(qsizetype length)
{
    const QString line = QStringLiteral("MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj\n");
    return repeatTo(QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + repeatTo(line, length), length);
}

QString base64BeforeAnotherEnd(qsizetype length)
{
    // A private-key label up front, long base64 lines, and an end boundary of
    // another kind of block at the very end.
    const QString tail = QStringLiteral("\n-----END CERTIFICATE-----");
    const QString line = QStringLiteral("MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj\n");
    const QString head = QStringLiteral("PRIVATE KEY follows\n");
    return head + repeatTo(line, length - head.size() - tail.size()) + tail;
}

QString manySchemesWithoutAt(qsizetype length)
{
    return repeatTo(QStringLiteral("a://user:passwordpassword http://x.example/y "), length);
}

QString longTokenRuns(qsizetype length)
{
    return repeatTo(QStringLiteral("sk-ghp_AKIAxoxb-eyJhf_gsk_npm_glpat-AIza_live_"), length);
}

QString jwtOpenings(qsizetype length)
{
    return repeatTo(QStringLiteral("eyJ"), length);
}

QString headerLines(qsizetype length)
{
    return repeatTo(QStringLiteral("Cookie: a b c d e f g h i j k l m n o p\nauthorization:\n"), length);
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const icu::RegexPattern& referencePattern()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error {};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(u"[A-Za-z0-9_-]{20,}"), 0, error, status));
        return compiled;
    }();
    return *pattern;
}

void referencePass(const QString& text)
{
    const icu::UnicodeString alias(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(referencePattern().matcher(alias, status));
    int count = 0;
    while (matcher->find(status))
        ++count;
    benchmark::DoNotOptimize(count);
}

void run(benchmark::State& state, QString (*make)(qsizetype))
{
    const RedactionTiers tiers { RedactionTier::certain };
    const QString small = make(1000);
    const QString large = make(10000);
    RedactionRules::all();
    double smallTime = 0;
    double largeTime = 0;
    double referenceTime = 0;
    for (auto _ : state) {
        smallTime += seconds([&] { benchmark::DoNotOptimize(RedactionRules::spans(small, tiers)); });
        largeTime += seconds([&] { benchmark::DoNotOptimize(RedactionRules::spans(large, tiers)); });
        referenceTime += seconds([&] { referencePass(large); });
    }
    const double n = double(state.iterations());
    state.counters["us_per_kB"] = largeTime / n * 1e6 / (double(large.size()) / 1000.0);
    state.counters["growth"] = smallTime > 0 ? largeTime / smallTime : 0;
    state.counters["ratio"] = referenceTime > 0 ? largeTime / referenceTime : 0;
}

} // namespace

BENCHMARK_CAPTURE(run, typical, typical);
BENCHMARK_CAPTURE(run, privateKeyWithoutEnd, privateKeyWithoutEnd);
BENCHMARK_CAPTURE(run, base64BeforeAnotherEnd, base64BeforeAnotherEnd);
BENCHMARK_CAPTURE(run, manySchemesWithoutAt, manySchemesWithoutAt);
BENCHMARK_CAPTURE(run, longTokenRuns, longTokenRuns);
BENCHMARK_CAPTURE(run, jwtOpenings, jwtOpenings);
BENCHMARK_CAPTURE(run, headerLines, headerLines);

BENCHMARK_MAIN();
