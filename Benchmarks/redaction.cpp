// The span finder over typical and adversarial texts, against one ICU pass of
// [A-Za-z0-9_-]{20,} over the same text (the reference, measured in the same
// run): the certain tier and all three tiers over whole texts, and every rule
// on its own over a typical text holding what it looks for and over an input
// made to make it work hard. Counters per scenario:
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

void measure(benchmark::State& state, const std::function<QString(qsizetype)>& make, const RedactionTiers& tiers,
             const QList<RedactionRule>* rules)
{
    const QString small = make(1000);
    const QString large = make(10000);
    RedactionRules::all();
    auto find = [&](const QString& text) {
        return rules ? RedactionRules::spans(text, tiers, *rules) : RedactionRules::spans(text, tiers);
    };
    double smallTime = 0;
    double largeTime = 0;
    double referenceTime = 0;
    for (auto _ : state) {
        smallTime += seconds([&] { benchmark::DoNotOptimize(find(small)); });
        largeTime += seconds([&] { benchmark::DoNotOptimize(find(large)); });
        referenceTime += seconds([&] { referencePass(large); });
    }
    const double n = double(state.iterations());
    state.counters["us_per_kB"] = largeTime / n * 1e6 / (double(large.size()) / 1000.0);
    state.counters["growth"] = smallTime > 0 ? largeTime / smallTime : 0;
    state.counters["ratio"] = referenceTime > 0 ? largeTime / referenceTime : 0;
}

const RedactionTiers kAllTiers { RedactionTier::certain, RedactionTier::contextual, RedactionTier::personal };

void run(benchmark::State& state, QString (*make)(qsizetype))
{
    measure(state, make, { RedactionTier::certain }, nullptr);
}

void runAllTiers(benchmark::State& state, QString (*make)(qsizetype))
{
    measure(state, make, kAllTiers, nullptr);
}

QString typicalWithPersonalData(qsizetype length)
{
    return repeatTo(typical(400) + QStringLiteral("\nReply to lin.wei@mailbox.cn or call 13912345678; "
                                                  "config: LOG_LEVEL=debug, timeout: 30s.\n"),
                    length);
}

// What each rule looks for, set in typical text, and an input that makes the
// rule's pattern or its checks work as hard as they can.
struct RuleInput {
    QString sample;
    QString adversarial;
};

QString base64Line()
{
    return QStringLiteral("MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj\n");
}

const QList<RuleInput>& ruleInputs()
{
    static const QList<RuleInput> inputs = [] {
        const QString line = base64Line();
        const QString block = QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + line + line
            + QStringLiteral("-----END PRIVATE KEY-----");
        QList<RuleInput> list {
            // Certain tier.
            { block, QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + line + line + line + QStringLiteral("-----END CERTIFICATE-----\n") },
            { QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + line + line, QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + line + line + line },
            { line + line + QStringLiteral("-----END PRIVATE KEY-----"), QStringLiteral("PRIVATE KEY ") + line + line + QStringLiteral("-----END CERT-----\n") },
            { QStringLiteral("key sk-proj-Ab3dEf6hIj9kLm2nOp5qRs8t"), QStringLiteral("sk-sk-sk-sk-sk-sk-sk-sk-sk-sk-ok ") },
            { QStringLiteral("ghp_aBcDeFgHiJkLmNoPqRsTuVwXyZ0123456789"), QStringLiteral("ghp_ghp_ghp_github_pat_glpat-glpat-gh") },
            { QStringLiteral("AIzaSyA1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q"), QStringLiteral("AIzaAIzaAIza_AIza-AIza ") },
            { QStringLiteral("xoxb-1234567890-abcdefghij"), QStringLiteral("xoxb-xoxp-xoxa-xoxb-x ") },
            { QStringLiteral("sk_live_4eC39HqLyjWDarjtT1zdp7dc"), QStringLiteral("sk_live_rk_live__live_ ") },
            { QStringLiteral("AKIAIOSFODNN7EXAMPLE"), QStringLiteral("AKIAASIAAKIAASIAAKIA ") },
            { QStringLiteral("hf_aBcDeFgHiJkLmNoPqRsTuVwXyZ012345"), QStringLiteral("hf_gsk_xai-npm_pypi-dop_v1_SG.SG. ") },
            { QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.c2lnbmF0dXJl"), QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") },
            { QStringLiteral("postgres://app:S3cretPw9@db.internal/main"), QStringLiteral("a://user:passwordpassword http://x.example/y ") },
            { QStringLiteral("Authorization: Bearer abc123defg456"), QStringLiteral("Cookie: a b c d e f g h i j k l m n o p\nauthorization:\n") },
            // Contextual tier.
            { QStringLiteral("password=Zq8rT2vLm9Kx"), QStringLiteral("password= A=bbbbbbbb secretsecretsecretsecrettoken ") },
            { QStringLiteral("DATABASE_PASS=Zq8rT2vLm9Kx"), QStringLiteral(" A_KEY= B_PASS= C_KEY=Zq8rT2vLm9Kx _KEY_KEY_KEY_KEY ") },
            { QStringLiteral("{\"key\": \"f4k3K3yV4lu3AbCd9\"}"), QStringLiteral(" key= key: \"key\"= abcdefghij01234 ") },
            { QStringLiteral("我的密码：Tr0ub4dor3x，"), QStringLiteral("密码：") + QString(70, QLatin1Char('.')) },
            { QStringLiteral("API密钥为 A1b2C3d4E5f6"), QStringLiteral("密钥为 ") + QString(70, QLatin1Char('.')) },
            { QStringLiteral("token为 Xy12Ab34"), QStringLiteral("key为") + QString(200, QLatin1Char('.')) + QStringLiteral(" ") },
            { QStringLiteral("abc_sk_9fK2xLm8Qp3Rz7Wt5Yv1"), QStringLiteral("abcdefghij_sk_") + QString(19, QLatin1Char('x')) + QStringLiteral(" ") },
            { QStringLiteral("pat-na1-4f8b2c1d-9e7a-4b3c-8d2e"), QStringLiteral("pat-") + QString(14, QLatin1Char('-')) + QStringLiteral(" pat-pat ") },
            // Personal tier.
            { QStringLiteral("write to lin.wei@mailbox.cn"), QString(64, QLatin1Char('x')) + QStringLiteral("@") + QStringLiteral("a1.").repeated(30) + QStringLiteral(" ") },
            { QStringLiteral("身份证号 110105199003071239"), QStringLiteral("1101051990030712391101051990") },
            { QStringLiteral("电话 13912345678"), QStringLiteral("13912345678-") },
            { QStringLiteral("card 4532 0151 1283 0366"), QStringLiteral("4532-0151-1283-0366-") },
        };
        return list;
    }();
    return inputs;
}

void runRule(benchmark::State& state, int index, bool adversarial)
{
    const QList<RedactionRule> rules { RedactionRules::all().at(index) };
    const RuleInput& input = ruleInputs().at(index);
    measure(
        state,
        [&](qsizetype length) {
            return adversarial ? repeatTo(input.adversarial, length)
                               : repeatTo(typical(400) + QLatin1Char('\n') + input.sample + QLatin1Char('\n'), length);
        },
        kAllTiers, &rules);
}

void registerRules()
{
    for (int i = 0; i < 25; ++i) {
        for (bool adversarial : { false, true }) {
            const std::string name = "rule" + std::to_string(i + 1) + (adversarial ? "/adversarial" : "/typical");
            benchmark::RegisterBenchmark(name.c_str(), [i, adversarial](benchmark::State& state) {
                runRule(state, i, adversarial);
            });
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(run, typical, typical);
BENCHMARK_CAPTURE(run, privateKeyWithoutEnd, privateKeyWithoutEnd);
BENCHMARK_CAPTURE(run, base64BeforeAnotherEnd, base64BeforeAnotherEnd);
BENCHMARK_CAPTURE(run, manySchemesWithoutAt, manySchemesWithoutAt);
BENCHMARK_CAPTURE(run, longTokenRuns, longTokenRuns);
BENCHMARK_CAPTURE(run, jwtOpenings, jwtOpenings);
BENCHMARK_CAPTURE(run, headerLines, headerLines);
BENCHMARK_CAPTURE(runAllTiers, typical, typical);
BENCHMARK_CAPTURE(runAllTiers, typicalWithPersonalData, typicalWithPersonalData);

int main(int argc, char** argv)
{
    registerRules();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
