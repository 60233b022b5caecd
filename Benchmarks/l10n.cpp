// Translated lookups, L10n::tr and L10n::format in Simplified Chinese, against the
// former table reader: a hash of the table's entries consulted on every call, the key
// itself when absent, then the same format filling. The "ratio" counter is our time
// over the reference's for the same 10,000 calls, measured in the same run.
#include "FormatString.h"
#include "L10n.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kCalls = 10000;

const char* const kTextKeys[] = {
    "Saved moment",
    "App activated",
    "Window changed",
    "History could not be loaded. Please try again.",
    "The activity store is open read-only.",
    "Add an API key in AI settings.",
    "Recording this period",
    "A key that has no translation falls back to English.",
};

const char* const kFormatKeys[] = {
    "Activity storage could not %@ (code %d).",
    "Activity database could not %@ (code %d).",
    "Activity database version %d is not supported.",
};

/// The former reader's lookup: its table, loaded once, answers each call with a hash probe.
class FormerTable {
public:
    static const FormerTable& chinese()
    {
        static const FormerTable table = [] {
            FormerTable loaded;
            for (const char* key : kTextKeys)
                loaded.add(QString::fromUtf8(key));
            for (const char* key : kFormatKeys)
                loaded.add(QString::fromUtf8(key));
            return loaded;
        }();
        return table;
    }

    std::optional<QString> lookup(const QString& key) const
    {
        const auto it = m_entries.constFind(key);
        if (it == m_entries.constEnd())
            return std::nullopt;
        return *it;
    }

    QString text(const QString& key) const { return lookup(key).value_or(key); }

private:
    void add(const QString& key)
    {
        // The same translations the catalogue holds; an untranslated key stays out.
        const QString translated = zorvik::L10n::text(key, zorvik::AppLanguage::simplifiedChinese);
        if (translated != key)
            m_entries.insert(key, translated);
    }

    QHash<QString, QString> m_entries;
};

QStringList keys(const char* const* begin, const char* const* end)
{
    QStringList result;
    for (const char* const* key = begin; key != end; ++key)
        result.append(QString::fromUtf8(*key));
    return result;
}

template <typename Ours, typename Reference>
void compare(benchmark::State& state, Ours ours, Reference reference)
{
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ours();
        oursSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        reference();
        referenceSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = referenceSeconds > 0 ? oursSeconds / referenceSeconds : 0;
}

void trTenThousand(benchmark::State& state)
{
    const QStringList textKeys = keys(std::begin(kTextKeys), std::end(kTextKeys));
    const FormerTable& former = FormerTable::chinese();
    compare(
        state,
        [&] {
            for (int call = 0; call < kCalls; ++call)
                benchmark::DoNotOptimize(zorvik::L10n::tr(textKeys.at(call % textKeys.size())));
        },
        [&] {
            for (int call = 0; call < kCalls; ++call)
                benchmark::DoNotOptimize(former.text(textKeys.at(call % textKeys.size())));
        });
}
BENCHMARK(trTenThousand);

void formatTenThousand(benchmark::State& state)
{
    const QStringList formatKeys = keys(std::begin(kFormatKeys), std::end(kFormatKeys));
    const FormerTable& former = FormerTable::chinese();
    const QString operation = QStringLiteral("open");
    compare(
        state,
        [&] {
            for (int call = 0; call < kCalls; ++call)
                benchmark::DoNotOptimize(zorvik::L10n::format(formatKeys.at(call % formatKeys.size()), operation, call));
        },
        [&] {
            for (int call = 0; call < kCalls; ++call)
                benchmark::DoNotOptimize(zorvik::FormatString::render(
                    former.text(formatKeys.at(call % formatKeys.size())), { operation, call }));
        });
}
BENCHMARK(formatTenThousand);

} // namespace

int main(int argc, char** argv)
{
    // The interface language is chosen once per process: Chinese, so every call is a translated lookup.
    setenv("ZORVIK_LANGUAGE", "zh-Hans", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
