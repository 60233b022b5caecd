// Saving one period narrative into a results file that already holds the
// full 700 narratives, against writing the same bytes with the atomic writer
// alone, in the same run. "ratio" is the store's time over the writer's: the
// store's own cost is reading, decoding, sorting and encoding the whole file.
// "warm" is the usual case, the file as this process last wrote it; "cold"
// has the file rewritten from outside before every save (one more byte), so
// every record is decoded and encoded again, as on the first save of a run.
#include "AIResultStore.h"
#include "Files.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace zorvik;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

QStringList eventIDs(int seed, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("6F9619FF-8B86-D011-B42D-%1").arg(seed * 100 + i, 12, 10, QLatin1Char('0')));
    return ids;
}

/// A narrative of the size the recap service saves: a title, a paragraph,
/// a longer account, two dozen event IDs and, for every third period, a skill.
SavedTimelineNarrative sampleNarrative(int i, Instant generatedAt)
{
    TimelineNarrative narrative;
    narrative.title = QStringLiteral("Quarterly report draft and invoice export, part %1").arg(i);
    narrative.body = QStringLiteral("Worked on the quarterly report in the text editor, checked the figures against "
                                    "the spreadsheet, answered two messages about the budget review and exported "
                                    "the month's invoices from the billing tool before the call at eleven. ")
                         .repeated(2);
    narrative.details = QStringLiteral("Opened report.md and rewrote the summary section; compared the totals with "
                                       "budget.ods; replied in the team chat; filtered the billing tool by month and "
                                       "exported each invoice as a PDF file into the Documents folder. ")
                            .repeated(4);
    narrative.sourceEventIDs = eventIDs(i, 12);
    if (i % 3 == 0)
        narrative.skillSuggestion = TimelineSkillSuggestion {
            "invoice-export", "Export the month's invoices as PDF files.", "The same export was done three times.",
            { "Open the billing tool", "Filter by month", "Export each invoice", "Move the files to Documents" },
            eventIDs(i, 4)
        };
    AIConfiguration configuration;
    configuration.baseURL = QStringLiteral("https://api.example.com/v1");
    configuration.model = QStringLiteral("gpt-test-large");
    configuration.cloudEnabled = true;
    return SavedTimelineNarrative(QStringLiteral("%1-1800").arg(qint64(generatedAt) - 1800), narrative,
                                  eventIDs(i, 24), generatedAt, 7, configuration, QStringLiteral("en"));
}

void saveNarrativeIntoFullFile(benchmark::State& state, bool cold)
{
    QTemporaryDir dir;
    const AIResultStore store(dir.filePath("store"));
    const QString reference = dir.filePath("reference/results.json");
    Instant now = 1780000000.0;
    for (int i = 0; i < AIResultStore::timelineLimit; ++i)
        store.save(sampleNarrative(i, now - 600.0 * (AIResultStore::timelineLimit - i)));

    std::vector<double> ours;
    std::vector<double> raw;
    qint64 bytes = 0;
    int i = AIResultStore::timelineLimit;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            Files::writeAtomically(store.path(), Files::readIfExists(store.path()).value_or(QByteArray()) + '\n');
            state.ResumeTiming();
        }
        auto start = Clock::now();
        store.save(sampleNarrative(i, now + i));
        ours.push_back(seconds(start));

        state.PauseTiming();
        const QByteArray written = Files::readIfExists(store.path()).value_or(QByteArray());
        bytes = written.size();
        state.ResumeTiming();

        start = Clock::now();
        Files::writeAtomically(reference, written);
        raw.push_back(seconds(start));
        ++i;
    }
    if (store.loadTimeline(7, now + i).size() != AIResultStore::timelineLimit)
        state.SkipWithError("the file does not hold 700 narratives");

    const auto total = [](const std::vector<double>& v) { double s = 0; for (double x : v) s += x; return s; };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double n = double(std::max<size_t>(ours.size(), 1));
    state.counters["file_kb"] = double(bytes) / 1024.0;
    state.counters["store_ms"] = total(ours) / n * 1e3;
    state.counters["writer_ms"] = total(raw) / n * 1e3;
    state.counters["store_median_ms"] = median(ours) * 1e3;
    state.counters["writer_median_ms"] = median(raw) * 1e3;
    state.counters["ratio"] = total(ours) / total(raw);
}
BENCHMARK_CAPTURE(saveNarrativeIntoFullFile, warm, false)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNarrativeIntoFullFile, cold, true)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
