// Grapheme limits on recorded text, against a bare ICU break-iterator walk
// over the same buffer (the reference). The "ratio" counter of the limit
// benchmark is its time over the reference's, measured in the same run.
#include "Graphemes.h"

#include <benchmark/benchmark.h>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

namespace {

QString sampleText()
{
    QString text;
    const QString line = QString::fromUtf8("Quarterly report — draft 3 (révisé) 报告 👩‍💻 notes\n");
    while (text.size() < 100000)
        text += line;
    return text;
}

double referenceSeconds(const QString& text, int limit)
{
    const auto start = std::chrono::steady_clock::now();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    icu::UnicodeString alias(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    it->setText(alias);
    int n = 0;
    int32_t end = 0;
    while (n < limit && (end = it->next()) != icu::BreakIterator::DONE)
        ++n;
    benchmark::DoNotOptimize(end);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void prefixAtCaptureLimit(benchmark::State& state)
{
    const QString text = sampleText();
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(zorvik::Graphemes::prefix(text, 6000));
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reference += referenceSeconds(text, 6000);
    }
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(prefixAtCaptureLimit);

void countWholeText(benchmark::State& state)
{
    const QString text = sampleText();
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(zorvik::Graphemes::count(text));
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reference += referenceSeconds(text, int(text.size()));
    }
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(countWholeText);

} // namespace

BENCHMARK_MAIN();
