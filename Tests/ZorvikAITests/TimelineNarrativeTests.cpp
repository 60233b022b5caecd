#include "DayRequestTestSupport.h"

#include "Prompts/PromptCatalog.h"

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// Answers one fixed language for every text.
class FixedLanguageDetector final : public LanguageDetector {
public:
    explicit FixedLanguageDetector(QString language) : m_language(std::move(language)) {}
    QString dominantLanguage(const QString&) const override { return m_language; }

private:
    QString m_language;
};

const QSet<QString> kPermitted { "r0", "r1", "r2" };
const QSet<QString> kContext { "old1", "old2" };

QJsonObject skillJson(const QString& name = "weekly-report-draft")
{
    return { { "name", name },
             { "description", "Draft the weekly report from the notes of the week." },
             { "rationale", "You assembled the same report by hand again." },
             { "steps", QJsonArray { "Collect the notes", "Write the summary" } },
             { "sourceEventIDs", QJsonArray { "r0", "r2" } } };
}

QJsonObject narrativeJson(const QJsonValue& skill = QJsonValue::Null)
{
    return { { "title", "Weekly report" },
             { "body", "Wrote most of the weekly report." },
             { "details", "Started from last week's notes.\nSent a draft at the end." },
             { "skillSuggestion", skill },
             { "sourceEventIDs", QJsonArray { "r0", "r1" } } };
}

TimelineNarrativeInput narrativeInput(int count, AppLanguage language = AppLanguage::english,
                                      const QList<TimelineSuggestionContext>& recent = {})
{
    return TimelineNarrativeInput(1772344800, 1772348400, "Europe/Berlin", historyRecords(count), count, false,
                                  language, recent);
}

} // namespace

TEST(TimelineNarrativeValidation, narrativeTable)
{
    const QList<std::tuple<const char*, std::function<void(QJsonObject&)>, bool>> cases {
        { "valid", [](QJsonObject&) {}, true },
        { "title of 80", [](QJsonObject& o) { o["title"] = repeatedText("t", 80); }, true },
        { "title of 81", [](QJsonObject& o) { o["title"] = repeatedText("t", 81); }, false },
        { "title with a line break inside", [](QJsonObject& o) { o["title"] = "Weekly\nreport"; }, false },
        { "title starting with a list marker", [](QJsonObject& o) { o["title"] = "- Weekly report"; }, false },
        { "body starting with a numbered item", [](QJsonObject& o) { o["body"] = "1. Wrote it"; }, false },
        { "body of 601", [](QJsonObject& o) { o["body"] = repeatedText("b", 601); }, false },
        { "details absent", [](QJsonObject& o) { o.remove("details"); }, false },
        { "details null", [](QJsonObject& o) { o["details"] = QJsonValue::Null; }, false },
        { "details blank", [](QJsonObject& o) { o["details"] = " \n "; }, false },
        { "details of 6,001", [](QJsonObject& o) { o["details"] = repeatedText("d", 6001); }, false },
        { "citing only a context ID", [](QJsonObject& o) { o["sourceEventIDs"] = QJsonArray { "old1" }; }, false },
        { "nine sources", [](QJsonObject& o) {
              o["sourceEventIDs"] = QJsonArray { "r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8" };
          }, false },
    };
    for (const auto& [name, change, valid] : cases) {
        SCOPED_TRACE(name);
        QJsonObject object = narrativeJson();
        change(object);
        const auto failure = aiFailure([&] {
            CloudAIEngine::validateTimelineNarrative(TimelineNarrative::fromJson(object), kPermitted, kContext);
        });
        EXPECT_EQ(failure, valid ? std::nullopt : std::optional(AIError::Case::invalidResponse));
    }

    QJsonObject padded = narrativeJson(skillJson());
    padded["title"] = "  Weekly report \n";
    const TimelineNarrative cleaned
        = CloudAIEngine::validateTimelineNarrative(TimelineNarrative::fromJson(padded), kPermitted, kContext);
    EXPECT_EQ(cleaned.title, "Weekly report");
    EXPECT_EQ(cleaned.details, "Started from last week's notes.\nSent a draft at the end.");
    EXPECT_EQ(cleaned.skillSuggestion, TimelineSkillSuggestion::fromJson(skillJson()));
}

TEST(TimelineNarrativeValidation, unsoundSkillSuggestionsAreDropped)
{
    const auto with = [](const std::function<void(QJsonObject&)>& change) {
        QJsonObject skill = skillJson();
        change(skill);
        return skill;
    };
    const auto named = [&](const QString& name) { return with([&](QJsonObject& s) { s["name"] = name; }); };
    const QList<std::tuple<const char*, QJsonObject, bool>> cases {
        { "three words joined by hyphens", named("weekly-report-draft"), true },
        { "a capital letter", named("Weekly-report"), false },
        { "an underscore", named("weekly_report"), false },
        { "two hyphens in a row", named("weekly--report"), false },
        { "a leading hyphen", named("-weekly-report"), false },
        { "65 characters", named(repeatedText("a", 65)), false },
        { "64 characters", named(repeatedText("a", 64)), true },
        { "generate-skills", named("generate-skills"), false },
        { "suggest-workflow-skill", named("suggest-workflow-skill"), false },
        { "skill-suggestions", named("skill-suggestions"), false },
        { "team-skill-discovery-generator", named("team-skill-discovery-generator"), false },
        { "recommend-skill", named("recommend-skill"), false },
        { "skills-review (not a skill producer)", named("skills-review"), true },
        { "nine steps", with([](QJsonObject& s) {
              s["steps"] = QJsonArray { "1", "2", "3", "4", "5", "6", "7", "8", "9" };
          }), false },
        { "an empty step", with([](QJsonObject& s) { s["steps"] = QJsonArray { "Collect", " " }; }), false },
        { "a step of 801", with([](QJsonObject& s) { s["steps"] = QJsonArray { repeatedText("s", 801) }; }), false },
        { "no steps", with([](QJsonObject& s) { s["steps"] = QJsonArray {}; }), true },
        { "blank description", with([](QJsonObject& s) { s["description"] = "  "; }), false },
        { "rationale of 601", with([](QJsonObject& s) { s["rationale"] = repeatedText("r", 601); }), false },
        { "a permitted and a context ID", with([](QJsonObject& s) { s["sourceEventIDs"] = QJsonArray { "r0", "old1" }; }), true },
        { "only context IDs", with([](QJsonObject& s) { s["sourceEventIDs"] = QJsonArray { "old1", "old2" }; }), false },
        { "no source IDs", with([](QJsonObject& s) { s["sourceEventIDs"] = QJsonArray {}; }), false },
        { "a repeated source", with([](QJsonObject& s) { s["sourceEventIDs"] = QJsonArray { "r0", "r0" }; }), false },
        { "an unknown source", with([](QJsonObject& s) { s["sourceEventIDs"] = QJsonArray { "r0", "zz" }; }), false },
    };
    for (const auto& [name, skill, survives] : cases) {
        SCOPED_TRACE(name);
        const TimelineNarrative narrative = CloudAIEngine::validateTimelineNarrative(
            TimelineNarrative::fromJson(narrativeJson(skill)), kPermitted, kContext);
        EXPECT_EQ(narrative.skillSuggestion.has_value(), survives);
        EXPECT_EQ(narrative.title, "Weekly report");
    }
}

TEST_F(DayRequestTest, narrativeInputLimits)
{
    const TimelineSuggestionContext recent { "Earlier", "Reading", { "old1" } };
    TimelineNarrativeInput unordered = narrativeInput(2);
    unordered.to = unordered.from;
    const QList<std::tuple<const char*, TimelineNarrativeInput, AIError::Case>> cases {
        { "no records", narrativeInput(0), AIError::Case::noHistory },
        { "from equal to to", unordered, AIError::Case::contextLimit },
        { "121 records", narrativeInput(121), AIError::Case::contextLimit },
        { "four recent summaries", narrativeInput(2, AppLanguage::english, { recent, recent, recent, recent }),
          AIError::Case::contextLimit },
        { "a summary with nine IDs",
          narrativeInput(2, AppLanguage::english,
                         { { "t", "b", { "1", "2", "3", "4", "5", "6", "7", "8", "9" } } }),
          AIError::Case::contextLimit },
        { "a summary with no IDs", narrativeInput(2, AppLanguage::english, { { "t", "b", {} } }),
          AIError::Case::contextLimit },
    };
    for (const auto& [name, input, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(aiFailure([&] { engine().summarizeTimeline(input, {}); }), expected);
    }
    EXPECT_EQ(server.requestCount(), 0);

    // 120 records, three summaries and an empty title pass; the prompt is then an object led by the summaries.
    answer(narrativeJson());
    engine().summarizeTimeline(narrativeInput(120, AppLanguage::english, { { "", "b", { "old1" } }, recent, recent }), {});
    EXPECT_TRUE(userText(0).startsWith(R"({"recentSummaries":[{"body":"b","sourceEventIDs":["old1"],"title":""})"));
    answer(narrativeJson());
    engine().summarizeTimeline(narrativeInput(2), {});
    EXPECT_TRUE(userText(1).startsWith(R"([{"app":)"));
    EXPECT_TRUE(systemText(1).startsWith(PromptCatalog::Cloud::grounding("Europe/Berlin", 1772359200.0)
                                         + PromptCatalog::Cloud::timeline(AppLanguage::english, 1772344800,
                                                                          1772348400, 2, false)));
}

TEST_F(DayRequestTest, translationIsAskedForOnlyWhenTheDetectorSaysOtherLanguage)
{
    // The detector agrees with the requested language: one request, the suggestion as it came.
    CloudAIEngine agreeing = engine();
    agreeing.languageDetector = std::make_shared<FixedLanguageDetector>("zh-Hans");
    answer(narrativeJson(skillJson()));
    const TimelineNarrative kept = agreeing.summarizeTimeline(narrativeInput(3, AppLanguage::simplifiedChinese), {});
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(kept.skillSuggestion, TimelineSkillSuggestion::fromJson(skillJson()));

    // The real detector reads the English texts as English: a translation request with the texts alone.
    answer(narrativeJson(skillJson()));
    answer({ { "description", u"根据本周的笔记起草周报。"_qs },
             { "rationale", u"你又一次手工整理了同样的报告。"_qs },
             { "steps", QJsonArray { u"收集笔记"_qs, u"撰写摘要"_qs } } });
    const TimelineNarrative translated = engine().summarizeTimeline(narrativeInput(3, AppLanguage::simplifiedChinese), {});
    ASSERT_EQ(server.requestCount(), 3);
    EXPECT_TRUE(systemText(2).startsWith(PromptCatalog::Cloud::translateSkillSuggestion(AppLanguage::simplifiedChinese)));
    EXPECT_FALSE(systemText(2).contains(PromptCatalog::Cloud::grounding("Europe/Berlin", 1772359200.0)));
    EXPECT_TRUE(userText(2).startsWith(R"({"description":"Draft the weekly report)"));
    ASSERT_TRUE(translated.skillSuggestion.has_value());
    EXPECT_EQ(translated.skillSuggestion->name, "weekly-report-draft");
    EXPECT_EQ(translated.skillSuggestion->sourceEventIDs, QStringList({ "r0", "r2" }));
    EXPECT_EQ(translated.skillSuggestion->description, u"根据本周的笔记起草周报。"_qs);
    EXPECT_EQ(translated.skillSuggestion->steps, QStringList({ u"收集笔记"_qs, u"撰写摘要"_qs }));

    // The same for English output: no translation needed.
    answer(narrativeJson(skillJson()));
    EXPECT_TRUE(engine().summarizeTimeline(narrativeInput(3), {}).skillSuggestion.has_value());
    EXPECT_EQ(server.requestCount(), 4);

    const QList<DiagnosticRecord> skillRecords = records(DiagnosticOperation::aiSkillSuggestion);
    ASSERT_EQ(skillRecords.size(), 3);
    for (const DiagnosticRecord& record : skillRecords) {
        EXPECT_EQ(record.outcome, DiagnosticOutcome::succeeded);
        EXPECT_EQ(record.flag, true);
    }
}

TEST_F(DayRequestTest, failedOrUntranslatedSuggestionIsDroppedAndTheNarrativeKept)
{
    // A "translation" still in English is dropped.
    answer(narrativeJson(skillJson()));
    answer({ { "description", "Still English here." }, { "rationale", "Also English." }, { "steps", QJsonArray {} } });
    EXPECT_FALSE(engine().summarizeTimeline(narrativeInput(3, AppLanguage::simplifiedChinese), {}).skillSuggestion);
    EXPECT_EQ(server.requestCount(), 2);

    // A suggestion that fails its own checks: dropped with no translation request.
    answer(narrativeJson(skillJson("generate-skills")));
    EXPECT_FALSE(engine().summarizeTimeline(narrativeInput(3, AppLanguage::simplifiedChinese), {}).skillSuggestion);
    EXPECT_EQ(server.requestCount(), 3);

    // No suggestion proposed: succeeded with flag false.
    answer(narrativeJson());
    engine().summarizeTimeline(narrativeInput(3), {});

    // An invalid narrative is refused, with no skill record.
    QJsonObject bad = narrativeJson();
    bad["details"] = " ";
    answer(bad);
    EXPECT_EQ(aiFailure([&] { engine().summarizeTimeline(narrativeInput(3), {}); }), AIError::Case::invalidResponse);

    // A transport failure of the translation request (an answer that is no HTTP) drops only the suggestion.
    answer(narrativeJson(skillJson()));
    server.enqueue(FakeReply::raw("garbage"));
    server.enqueue(FakeReply::raw("garbage"));
    const TimelineNarrative failed = engine().summarizeTimeline(narrativeInput(3, AppLanguage::simplifiedChinese), {});
    EXPECT_EQ(failed.title, "Weekly report");
    EXPECT_EQ(failed.sourceEventIDs, QStringList({ "r0", "r1" }));
    EXPECT_FALSE(failed.skillSuggestion.has_value());
    EXPECT_GE(server.requestCount(), 7);

    const QList<DiagnosticRecord> skillRecords = records(DiagnosticOperation::aiSkillSuggestion);
    ASSERT_EQ(skillRecords.size(), 4);
    const QList<DiagnosticOutcome> outcomes { DiagnosticOutcome::failed, DiagnosticOutcome::failed,
                                              DiagnosticOutcome::succeeded, DiagnosticOutcome::failed };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(skillRecords.at(i).outcome, outcomes.at(i)) << i;
        EXPECT_EQ(skillRecords.at(i).flag, false) << i;
    }
}
