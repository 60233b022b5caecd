#include "Json.h"
#include "MorningNoteStyle.h"
#include "Prompts/PromptCatalog.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace zorvik;

namespace {

using Cloud = PromptCatalog::Cloud;

// 2026-03-05T23:30:00Z: already 2026-03-06 in Berlin (UTC+1 in March).
constexpr Instant kLateEvening = 1772753400;
constexpr Instant kScopeFrom = 1772319600; // 2026-02-28T23:00:00Z
constexpr Instant kScopeTo = 1772838000;   // 2026-03-06T23:00:00Z
constexpr Instant kPeriodFrom = 1772715600; // 2026-03-05T13:00:00Z
constexpr Instant kPeriodTo = 1772717400;   // 2026-03-05T13:30:00Z

QByteArray golden(const QString& name)
{
    QFile file(QStringLiteral(ZORVIK_FIXTURES_DIR "/Prompts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing golden file " << name.toStdString();
    return file.readAll();
}

QString suffix(AppLanguage language) { return language.rawValue(); }

TEST(PromptCatalog, EveryTextMatchesItsGoldenFileByteForByte)
{
    struct Case {
        QString file;
        std::function<QString()> make;
    };
    std::vector<Case> cases = {
        { "Cloud.connectionTest.txt", [] { return Cloud::connectionTest; } },
        { "Cloud.repairReviewEvidence.txt", [] { return Cloud::repairReviewEvidence; } },
        { "Cloud.historyAnswer.txt", [] { return Cloud::historyAnswer; } },
        { "Cloud.repairStructuredOutput.txt", [] { return Cloud::repairStructuredOutput; } },
        { "Cloud.listActivity.txt", [] { return Cloud::listActivity; } },
        { "Cloud.searchActivity.txt", [] { return Cloud::searchActivity; } },
        { "Cloud.getActivity.txt", [] { return Cloud::getActivity; } },
        { "Cloud.invalidActivityQuery.txt", [] { return Cloud::invalidActivityQuery; } },
        { "Cloud.agentContext.txt", [] { return Cloud::agentContext; } },
        { "Cloud.readAgentContext.txt", [] { return Cloud::readAgentContext; } },
        { "Cloud.updateAgentContext.txt", [] { return Cloud::updateAgentContext; } },
        { "Cloud.agentContextConflict.txt", [] { return Cloud::agentContextConflict; } },
        { "Cloud.agentContextInvalid.txt", [] { return Cloud::agentContextInvalid; } },
        { "Cloud.agentContextSaveFailed.txt", [] { return Cloud::agentContextSaveFailed; } },
        { "Cloud.agentContextAnswer.txt", [] { return Cloud::agentContextAnswer; } },
        { "Cloud.grounding.txt", [] { return Cloud::grounding("Europe/Berlin", kLateEvening); } },
        { "Cloud.historyScope.true.txt", [] { return Cloud::historyScope(kScopeFrom, kScopeTo, kLateEvening, true); } },
        { "Cloud.historyScope.false.txt",
          [] { return Cloud::historyScope(kScopeFrom, kScopeTo, kLateEvening, false); } },
        { "Cloud.historyRetrieval.txt",
          [] { return Cloud::historyRetrieval(Cloud::historyScope(kScopeFrom, kScopeTo, kLateEvening, true)); } },
        { "Cloud.structuredOutput.txt",
          [] { return Cloud::structuredOutput("{\n  \"type\": \"object\",\n  \"required\": [\"text\"]\n}"); } },
    };
    for (const AppLanguage language : AppLanguage::allCases()) {
        const QString lang = suffix(language);
        cases.push_back({ "Cloud.dailyReview." + lang + ".txt", [=] { return Cloud::dailyReview(language); } });
        cases.push_back({ "Cloud.translateSkillSuggestion." + lang + ".txt",
                          [=] { return Cloud::translateSkillSuggestion(language); } });
        cases.push_back({ "Cloud.todos." + lang + ".txt", [=] { return Cloud::todos(language); } });
        cases.push_back({ "Cloud.timeline." + lang + ".txt",
                          [=] { return Cloud::timeline(language, kPeriodFrom, kPeriodTo, 42, true); } });
        cases.push_back({ "Cloud.timeline." + lang + ".empty.txt",
                          [=] { return Cloud::timeline(language, kPeriodFrom, kPeriodTo, 0, false); } });
        for (const MorningNoteStyle style : MorningNoteStyle::allCases())
            cases.push_back({ "Cloud.morningNote." + lang + "." + style.rawValue() + ".txt",
                              [=] { return Cloud::morningNote(language, style); } });
        cases.push_back({ "HistoryQuery." + lang + ".txt", [=] {
                             return PromptCatalog::externalHistoryQuery(
                                 "\"/home/user/.local/share/Zorvik/activity.sqlite\"", "Europe/Berlin", language);
                         } });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray expected = golden(c.file);
        ASSERT_FALSE(expected.isEmpty());
        const QString text = c.make();
        EXPECT_EQ(text, QString::fromUtf8(expected));
        EXPECT_EQ(text.toUtf8(), expected);
    }
}

TEST(PromptCatalog, LocalDatesFollowTheNamedZoneAndFallBackToUTC)
{
    struct Case {
        const char* zone;
        Instant instant;
        const char* date;
    } cases[] = {
        { "Europe/Berlin", kLateEvening, "2026-03-06" },          // past local midnight, UTC still the 5th
        { "America/Los_Angeles", kLateEvening, "2026-03-05" },
        { "Pacific/Kiritimati", 1772704800, "2026-03-06" },       // 10:00Z on the 5th is midnight at UTC+14
        { "Pacific/Kiritimati", 1772704799, "2026-03-05" },
        { "UTC", kLateEvening, "2026-03-05" },
        { "Mars/Olympus_Mons", kLateEvening, "2026-03-05" },      // unknown: UTC
        { "", kLateEvening, "2026-03-05" },
        { "Europe/Berlin", -1, "1970-01-01" },                    // 00:59:59 local
    };
    for (const Case& c : cases)
        EXPECT_EQ(PromptCatalog::dateString(c.instant, c.zone), c.date) << c.zone << " " << c.instant;
}

TEST(PromptCatalog, BuildersKeepValuesVerbatimAndWriteWholeSecondsInUTC)
{
    // An unknown zone is still named as given, while the date is the UTC one.
    const QStringList grounding = Cloud::grounding("Mars/Olympus_Mons", kLateEvening + 0.75).split('\n');
    ASSERT_EQ(grounding.size(), 9);
    EXPECT_EQ(grounding[1], "Current date and time: 2026-03-05T23:30:00Z; user's timezone: Mars/Olympus_Mons.");
    EXPECT_EQ(grounding[2], "The user's local calendar date is 2026-03-05. Interpret relative dates in that timezone.");

    // Placeholders of formatting functions in values stay as they are.
    EXPECT_TRUE(Cloud::historyRetrieval("scope %1 %@").contains("\nPermitted history scope: scope %1 %@\n"));
    EXPECT_TRUE(Cloud::structuredOutput("").endsWith("\nJSON schema:\n"));

    const QStringList timeline = Cloud::timeline(AppLanguage::english, 0.9, 59.999, -3, false).split('\n');
    EXPECT_EQ(timeline[timeline.size() - 2], "The selected window contains -3 recorded events; isPartial is false.");
    EXPECT_EQ(timeline.last(), "Interval: 1970-01-01T00:00:00Z to 1970-01-01T00:00:59Z.");
    EXPECT_EQ(PromptCatalog::timelineVersion, 10);
}

TEST(MorningNoteStyle, RawValuesAreExactAndUnknownOnesFailToDecode)
{
    QStringList raw;
    for (const MorningNoteStyle style : MorningNoteStyle::allCases()) {
        raw << style.rawValue();
        EXPECT_EQ(MorningNoteStyle::fromRawValue(style.rawValue()), style);
    }
    EXPECT_EQ(raw, QStringList({ "gentle", "poetic", "encouraging" }));
    EXPECT_FALSE(MorningNoteStyle::fromRawValue("Gentle").has_value());
    EXPECT_FALSE(MorningNoteStyle::fromRawValue("").has_value());

    const QJsonObject good = Json::parseObject(R"({"style":"poetic"})");
    EXPECT_EQ(Json::requireEnum<MorningNoteStyle>(good, "style", MorningNoteStyle::fromRawValue),
              MorningNoteStyle::poetic);
    const QJsonObject bad = Json::parseObject(R"({"style":"cheerful"})");
    EXPECT_THROW(Json::requireEnum<MorningNoteStyle>(bad, "style", MorningNoteStyle::fromRawValue), JsonDecodeError);
}

} // namespace
