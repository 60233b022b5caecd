#include "DayRequestTestSupport.h"

#include "Prompts/PromptCatalog.h"

using namespace zorvik;
using namespace zorvik::test;

namespace {

MorningNoteInput noteInput(int count, const QString& zone = QStringLiteral("Asia/Shanghai"))
{
    MorningNoteInput input;
    input.date = 1772323200;
    input.timeZoneIdentifier = zone;
    input.records = historyRecords(count);
    input.totalEventCount = count;
    input.outputLanguage = AppLanguage::simplifiedChinese;
    input.style = MorningNoteStyle::poetic;
    return input;
}

QStringList sources(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("r%1").arg(i));
    return list;
}

} // namespace

TEST(MorningNoteValidation, textTable)
{
    QSet<QString> permitted;
    for (const QString& id : sources(10))
        permitted.insert(id);
    const QString letters320 = repeatedText("a", 320);
    const QList<std::tuple<const char*, QString, std::optional<QString>>> cases {
        { "320 characters", letters320, letters320 },
        { "321 characters", letters320 + "a", std::nullopt },
        { "320 characters between blanks", "  " + letters320 + "\n", letters320 },
        { "320 CJK characters", repeatedText(u"晨"_qs, 320), repeatedText(u"晨"_qs, 320) },
        { "blank", " \n ", std::nullopt },
        { "a line break inside", "Good morning.\nYesterday went well.", std::nullopt },
        { "a line separator inside", u"Good morning.\u2028Yesterday."_qs, std::nullopt },
        { "a trailing line break", "Good morning.\n", "Good morning." },
        { "hyphen", "- Good morning", std::nullopt },
        { "asterisk", "*Good* morning", std::nullopt },
        { "bullet", u"• Good morning"_qs, std::nullopt },
        { "number sign", "# Good morning", std::nullopt },
        { "greater-than sign", "> Good morning", std::nullopt },
        { "backtick", "`Good` morning", std::nullopt },
        { "square bracket", "[Good] morning", std::nullopt },
        { "numbered item with a full stop", "1. Good morning", std::nullopt },
        { "numbered item with a parenthesis", "1) Good morning", std::nullopt },
        { "number and ideographic comma", u"1、早上好"_qs, std::nullopt },
        { "marker after leading blanks", "   - Good morning", std::nullopt },
        { "a year", "2026 starts with a tidy desk.", "2026 starts with a tidy desk." },
        { "a time of day", "09:30 was your first meeting.", "09:30 was your first meeting." },
        { "a decimal number", "3.5 hours of writing yesterday.", "3.5 hours of writing yesterday." },
        { "a number and a full stop without a blank", "1.Good", "1.Good" },
    };
    for (const auto& [name, text, expected] : cases) {
        SCOPED_TRACE(name);
        std::optional<QString> result;
        const auto failure = aiFailure(
            [&] { result = CloudAIEngine::validateMorningNote(MorningNote { text, { "r0" } }, permitted).text; });
        EXPECT_EQ(result, expected);
        EXPECT_EQ(failure, expected ? std::nullopt : std::optional(AIError::Case::invalidResponse));
    }
}

TEST(MorningNoteValidation, sourcesTable)
{
    QSet<QString> permitted;
    for (const QString& id : sources(10))
        permitted.insert(id);
    const QList<std::tuple<const char*, QStringList, bool>> cases {
        { "none", {}, false },
        { "eight distinct", sources(8), true },
        { "nine", sources(9), false },
        { "a repeated ID", { "r1", "r1" }, false },
        { "an ID not sent", { "r1", "zz" }, false },
    };
    for (const auto& [name, ids, valid] : cases) {
        SCOPED_TRACE(name);
        const auto failure = aiFailure([&] {
            EXPECT_EQ(CloudAIEngine::validateMorningNote(MorningNote { "Good morning.", ids }, permitted).sourceEventIDs, ids);
        });
        EXPECT_EQ(failure, valid ? std::nullopt : std::optional(AIError::Case::invalidResponse));
    }
}

TEST_F(DayRequestTest, morningNoteChecksItsInputBeforeAnyRequest)
{
    MorningNoteInput tooFewEvents = noteInput(11);
    tooFewEvents.totalEventCount = 10;
    const QList<std::tuple<const char*, MorningNoteInput, AIError::Case>> cases {
        { "no records", noteInput(0), AIError::Case::noHistory },
        { "401 records", noteInput(401), AIError::Case::contextLimit },
        { "fewer events than records", tooFewEvents, AIError::Case::contextLimit },
        { "an unknown zone", noteInput(2, "Mars/Olympus_Mons"), AIError::Case::invalidConfiguration },
        { "no zone", noteInput(2, ""), AIError::Case::invalidConfiguration },
    };
    for (const auto& [name, input, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(aiFailure([&] { engine().morningNote(input, {}); }), expected);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(DayRequestTest, morningNoteSendsTheReviewPayloadAndReturnsTheTrimmedLine)
{
    answer({ { "text", "  早上好，昨天的报告写得很顺利。 \n" }, { "sourceEventIDs", QJsonArray { "r1", "r0" } } });
    const MorningNote note = engine().morningNote(noteInput(3), {});
    EXPECT_EQ(note.text, u"早上好，昨天的报告写得很顺利。"_qs);
    EXPECT_EQ(note.sourceEventIDs, QStringList({ "r1", "r0" }));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(userText(0).startsWith(R"({"date":"2026-03-01","isPartial":false,"previousSuggestions":[],"records":[)"));
    EXPECT_TRUE(systemText(0).startsWith(
        PromptCatalog::Cloud::grounding("Asia/Shanghai", 1772359200.0)
        + PromptCatalog::Cloud::morningNote(AppLanguage::simplifiedChinese, MorningNoteStyle::poetic)));
    const QJsonObject format = server.requests().at(0).json().value("response_format").toObject();
    EXPECT_TRUE(QString::fromUtf8(jsonText(format)).contains(R"("maxItems":8)"));

    // A note that breaks a rule is refused without a second try.
    answer({ { "text", "1) Report\n2) Mail" }, { "sourceEventIDs", QJsonArray { "r1" } } });
    EXPECT_EQ(aiFailure([&] { engine().morningNote(noteInput(3), {}); }), AIError::Case::invalidResponse);
    EXPECT_EQ(server.requestCount(), 2);
}
