#include "ActivityServiceTestSupport.h"

#include "Recaps/TimelineSummaryLoader.h"

#include "AIError.h"
#include "AIResultStore.h"
#include "ActivityStore.h"
#include "Graphemes.h"
#include "Json.h"
#include "L10n.h"
#include "TimelineSummaryBuilder.h"

namespace zorvik::test {
namespace {

class TimelineSummaryLoaderTest : public ActivityServiceTest {
protected:
    void SetUp() override
    {
        makeService();
        configuration.baseURL = QStringLiteral("https://api.example.com/v1");
        configuration.model = QStringLiteral("test-model");
        configuration.cloudEnabled = true;
    }

    ActivityStore& store() { return *service->store(); }
    Instant at(int hour, int minute, double second = 0) const { return calendar.instant(2026, 5, 12, hour, minute, second); }

    PreparedTimelineDay prepare(std::function<void()> afterPage = {})
    {
        return TimelineSummaryLoader::prepare(store(), clock->now(), 30, configuration, clock->now(), calendar,
                                              CancellationToken::none(), std::move(afterPage));
    }

    static const TimelineSummary& period(const PreparedTimelineDay& day, Instant startedAt)
    {
        for (const TimelineSummary& summary : day.summaries)
            if (summary.startedAt == startedAt)
                return summary;
        ADD_FAILURE() << "no period at " << startedAt;
        return day.summaries.front();
    }

    static const TimelineNarrativeInput& inputOf(const PreparedTimelineDay& day, const QString& id)
    {
        const auto found = day.inputs.constFind(id);
        if (found == day.inputs.constEnd()) {
            ADD_FAILURE() << "no input for " << id.toStdString();
            return day.inputs.constBegin().value();
        }
        return found.value();
    }

    SavedTimelineNarrative narrative(Instant start, const QString& title, qint64 revision) const
    {
        TimelineNarrative text { title, title + QStringLiteral(" body"), { QStringLiteral("cited") }, std::nullopt,
                                 std::nullopt };
        return SavedTimelineNarrative(TimelineSummaryBuilder::summaryID(start, 1800), text, { QStringLiteral("e") },
                                      clock->now() - 60, revision, configuration, L10n::language().rawValue());
    }

    AIConfiguration configuration;
};

TEST_F(TimelineSummaryLoaderTest, ReadsABusyDayInPagesAndCountsOnlyThePast)
{
    // 2,500 events between 06:00 and 09:28, one stamped after now (a clock change).
    for (int i = 0; i < 2500; ++i)
        store().append(storeEvent(QStringLiteral("e%1").arg(i), at(6, 0) + i * 5));
    store().append(storeEvent(QStringLiteral("future"), at(11, 0)));
    int pages = 0;
    const PreparedTimelineDay day = prepare([&pages] { ++pages; });

    EXPECT_EQ(pages, 3);
    qint64 counted = 0;
    for (qint64 count : day.hourlyEventCounts)
        counted += count;
    EXPECT_EQ(counted, 2500);
    EXPECT_EQ(day.hourlyEventCounts[6], 720);
    EXPECT_EQ(day.hourlyEventCounts[11], 0);
    qsizetype sources = 0;
    for (const TimelineSummary& summary : day.summaries) {
        sources += summary.sourceEventIDs.size();
        if (!summary.isInProgress) {
            ASSERT_TRUE(day.inputs.contains(summary.id));
            EXPECT_EQ(inputOf(day, summary.id).totalEventCount, summary.sourceEventIDs.size());
        }
    }
    EXPECT_EQ(sources, 2500);
    EXPECT_EQ(day.revision, store().historyRevision());
}

TEST_F(TimelineSummaryLoaderTest, SpreadsTheRecordsOfALargePeriodAndStopsAtTheByteBudget)
{
    for (int i = 0; i < 200; ++i)
        store().append(storeEvent(QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0')), at(8, 0) + i * 9));
    for (int i = 0; i < 30; ++i)
        store().append(storeEvent(QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0')), at(8, 30) + i * 9));
    store().append(storeEvent(QStringLiteral("single"), at(9, 5)));
    store().append(storeEvent(QStringLiteral("now"), at(10, 3)));
    clock->set(at(10, 7));
    PreparedTimelineDay day = prepare();

    const TimelineSummary& large = period(day, at(8, 0));
    const TimelineNarrativeInput& input = inputOf(day, large.id);
    ASSERT_EQ(input.records.size(), 80);
    for (qsizetype j = 0; j < 80; ++j)
        EXPECT_EQ(input.records.at(j).id, large.sourceEventIDs.at(j * 199 / 79)) << j;
    EXPECT_EQ(input.records.at(1).id, QStringLiteral("a002"));
    EXPECT_EQ(input.records.at(2).id, QStringLiteral("a005"));
    EXPECT_TRUE(input.isPartial);
    EXPECT_EQ(input.totalEventCount, 200);

    const TimelineNarrativeInput& small = inputOf(day, period(day, at(8, 30)).id);
    EXPECT_EQ(small.records.size(), 30);
    EXPECT_FALSE(small.isPartial);
    const TimelineNarrativeInput& one = inputOf(day, period(day, at(9, 0)).id);
    EXPECT_EQ(one.records.size(), 1);
    EXPECT_FALSE(one.isPartial);
    EXPECT_EQ(one.timeZoneIdentifier, calendar.timeZoneID());
    EXPECT_FALSE(day.inputs.contains(period(day, at(10, 0)).id)) << "the period in progress gets no input";

    // Long multi-byte titles and window text: the budget ends the list early.
    configuration.includeAppContent = true;
    for (int i = 0; i < 100; ++i)
        store().append(contentEvent(QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0')), at(7, 0) + i * 9,
                                    QString(600, QChar(0x4E2D)), QString(300, QChar(0x6587))));
    day = prepare();
    const TimelineSummary& heavy = period(day, at(7, 0));
    const TimelineNarrativeInput& cut = inputOf(day, heavy.id);
    ASSERT_GT(cut.records.size(), 0);
    ASSERT_LT(cut.records.size(), 80);
    qint64 bytes = 0;
    for (qsizetype j = 0; j < cut.records.size(); ++j) {
        EXPECT_EQ(cut.records.at(j).id, heavy.sourceEventIDs.at(j * 99 / 79));
        bytes += Json::compact(cut.records.at(j).toJson()).size();
    }
    EXPECT_LE(bytes, TimelineSummaryLoader::maximumRecordBytes);
    EXPECT_GT(bytes + Json::compact(cut.records.front().toJson()).size(), TimelineSummaryLoader::maximumRecordBytes);
    EXPECT_TRUE(cut.isPartial);
}

TEST_F(TimelineSummaryLoaderTest, ChoosesRecentRecapsOfTheLastSixHoursUnderTheSameSettings)
{
    store().append(storeEvent(QStringLiteral("late"), at(20, 10)));
    clock->set(at(21, 0));
    const qint64 revision = store().historyRevision();
    const Instant start = at(20, 0);
    AIConfiguration other = configuration;
    other.model = QStringLiteral("other-model");

    struct Case {
        const char* name;
        SavedTimelineNarrative saved;
        bool used;
    };
    SavedTimelineNarrative otherLanguage = narrative(start - 1800, QStringLiteral("other language"), revision);
    otherLanguage.language = L10n::language() == AppLanguage::english ? QStringLiteral("zh-Hans") : QStringLiteral("en");
    SavedTimelineNarrative otherConfiguration = narrative(start - 3600, QStringLiteral("other model"), revision);
    otherConfiguration.configuration = other;
    SavedTimelineNarrative longTitle = narrative(start - 5400, QString(120, QLatin1Char('t')), revision);
    longTitle.narrative.body = QString(900, QLatin1Char('b'));
    // A character of several UTF-16 units right at each limit stays whole.
    SavedTimelineNarrative wideAtTheCut = narrative(start - 7200, QString(79, QLatin1Char('t')) + QStringLiteral("👍🏽 and more"),
                                                    revision);
    wideAtTheCut.narrative.body = QString(599, QLatin1Char('b')) + QStringLiteral("e\u0301 and more");
    const QList<Case> cases {
        { "ends at this start", narrative(start - 1800, QStringLiteral("just before"), revision), true },
        { "ends after this start", narrative(start - 900, QStringLiteral("overlaps"), revision), false },
        { "started 6 h before", narrative(start - 21600, QStringLiteral("six hours"), revision), true },
        { "ended 6 h 30 min before", narrative(start - 25200, QStringLiteral("too old"), revision), false },
        { "other language", otherLanguage, false },
        { "other configuration", otherConfiguration, false },
        { "cut to 80 and 600", longTitle, true },
        { "cut between characters", wideAtTheCut, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIResultStore results(resultsFolder());
        results.clear();
        results.save(c.saved);
        const PreparedTimelineDay day = prepare();
        const QList<TimelineSuggestionContext> recent = inputOf(day, period(day, start).id).recentSummaries;
        ASSERT_EQ(recent.size(), c.used ? 1 : 0);
        if (c.used) {
            EXPECT_EQ(recent.front().title, Graphemes::prefix(c.saved.narrative.title, 80));
            EXPECT_EQ(recent.front().body, Graphemes::prefix(c.saved.narrative.body, 600));
            EXPECT_FALSE(recent.front().title.back().isHighSurrogate());
            EXPECT_FALSE(recent.front().body.endsWith(QLatin1Char('e')));
            EXPECT_EQ(recent.front().sourceEventIDs, QStringList { QStringLiteral("cited") });
        }
    }

    // Four candidates: the three latest periods, latest first.
    AIResultStore results(resultsFolder());
    results.clear();
    for (int i = 1; i <= 4; ++i)
        results.save(narrative(start - i * 1800, QStringLiteral("p%1").arg(i), revision));
    const PreparedTimelineDay day = prepare();
    QStringList titles;
    for (const TimelineSuggestionContext& context : inputOf(day, period(day, start).id).recentSummaries)
        titles.append(context.title);
    EXPECT_EQ(titles, (QStringList { "p1", "p2", "p3" }));

    // A recap of another revision is dropped by the store itself; a damaged file is no error.
    QFile file(results.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ not json");
    file.close();
    EXPECT_TRUE(prepare().saved.isEmpty());
}

TEST_F(TimelineSummaryLoaderTest, AHistoryChangeWhileReadingOrSavingLeavesNothingBehind)
{
    for (int i = 0; i < 1500; ++i)
        store().append(storeEvent(QStringLiteral("e%1").arg(i), at(8, 0) + i));
    bool deleted = false;
    try {
        prepare([this, &deleted] {
            if (!std::exchange(deleted, true))
                store().deleteEvent(QStringLiteral("e1"));
        });
        ADD_FAILURE() << "prepare went through";
    } catch (const AIError& error) {
        EXPECT_EQ(error.errorCase(), AIError::Case::historyChanged);
    }

    const qint64 revision = store().historyRevision();
    SavedTimelineNarrative saved = narrative(at(8, 0), QStringLiteral("Morning"), revision);
    saved.sourceEventIDs = { QStringLiteral("e2"), QStringLiteral("e3") };
    TimelineSummaryLoader::save(saved, store(), *clock);
    EXPECT_EQ(AIResultStore(resultsFolder()).loadTimeline(revision, clock->now()).size(), 1);

    saved.summaryID = TimelineSummaryBuilder::summaryID(at(8, 30), 1800);
    try {
        TimelineSummaryLoader::save(saved, store(), *clock, CancellationToken::none(),
                                    [this] { store().deleteEvent(QStringLiteral("e9")); });
        ADD_FAILURE() << "save went through";
    } catch (const AIError& error) {
        EXPECT_EQ(error.errorCase(), AIError::Case::historyChanged);
    }
    QFile file(AIResultStore(resultsFolder()).path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Morning")) << "no recap of the old history stays in the file";

    // A recap whose sources are gone is refused.
    saved.historyRevision = store().historyRevision();
    saved.sourceEventIDs = { QStringLiteral("e9") };
    EXPECT_THROW(TimelineSummaryLoader::save(saved, store(), *clock), AIError);
}

} // namespace
} // namespace zorvik::test
