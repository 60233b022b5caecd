#include "DayRequestTestSupport.h"

#include "L10n.h"
#include "Prompts/PromptCatalog.h"

#include <QRegularExpression>

using namespace zorvik;
using namespace zorvik::test;

namespace {

const QString kToken = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");

QJsonArray ids(const QStringList& list) { return QJsonArray::fromStringList(list); }

QJsonObject insight(const QString& text, const QStringList& sources)
{
    return { { "text", text }, { "sourceEventIDs", ids(sources) } };
}

QJsonObject validReviewJson()
{
    return { { "headline", "A focused day" },
             { "summary", "Worked on the quarterly report." },
             { "highlights", QJsonArray { insight("Drafted the report", { "r0" }) } },
             { "completed", QJsonArray {} },
             { "openLoops", QJsonArray { insight("Send it for review", { "r1" }) } },
             { "tomorrowSuggestions", QJsonArray {} },
             { "sourceEventIDs", ids({ "r0", "r1" }) } };
}

ReviewInput reviewInput(int count)
{
    return ReviewInput(1772323200, QStringLiteral("Europe/Berlin"), historyRecords(count), count, false,
                       AppLanguage::english);
}

QJsonArray insights(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(insight(QStringLiteral("Item %1").arg(i), { "r0" }));
    return list;
}

} // namespace

TEST(DailyReviewValidation, rulesTable)
{
    const QSet<QString> permitted { "r0", "r1", "r2" };
    const QString letters199 = repeatedText("a", 199);
    const QList<std::tuple<const char*, std::function<void(QJsonObject&)>, bool>> cases {
        { "valid as it is", [](QJsonObject&) {}, true },
        { "headline of 199 letters", [&](QJsonObject& o) { o["headline"] = letters199; }, true },
        { "the same with a blank on each side", [&](QJsonObject& o) { o["headline"] = " " + letters199 + " "; }, false },
        { "headline of blanks and line breaks", [](QJsonObject& o) { o["headline"] = " \n\t "; }, false },
        { "summary of 4,001 characters", [](QJsonObject& o) { o["summary"] = repeatedText("s", 4001); }, false },
        { "no highlights", [](QJsonObject& o) { o["highlights"] = QJsonArray {}; }, false },
        { "10 highlights", [](QJsonObject& o) { o["highlights"] = insights(10); }, true },
        { "11 highlights", [](QJsonObject& o) { o["highlights"] = insights(11); }, false },
        { "11 open loops", [](QJsonObject& o) { o["openLoops"] = insights(11); }, false },
        { "11 suggestions", [](QJsonObject& o) { o["tomorrowSuggestions"] = insights(11); }, false },
        { "completed absent", [](QJsonObject& o) { o.remove("completed"); }, true },
        { "11 completed", [](QJsonObject& o) { o["completed"] = insights(11); }, false },
        { "no top-level sources", [](QJsonObject& o) { o["sourceEventIDs"] = QJsonArray {}; }, false },
        { "a repeated top-level source", [](QJsonObject& o) { o["sourceEventIDs"] = ids({ "r0", "r1", "r0" }); }, false },
        { "a source that was not sent", [](QJsonObject& o) { o["sourceEventIDs"] = ids({ "r0", "r1", "r9" }); }, false },
        { "an insight citing a sent ID missing at the top",
          [](QJsonObject& o) { o["highlights"] = QJsonArray { insight("Drafted", { "r2" }) }; }, false },
        { "an insight with blank text", [](QJsonObject& o) { o["openLoops"] = QJsonArray { insight("  ", { "r1" }) }; }, false },
        { "an insight of 1,501 characters",
          [](QJsonObject& o) { o["openLoops"] = QJsonArray { insight(repeatedText("x", 1501), { "r1" }) }; }, false },
    };
    for (const auto& [name, change, valid] : cases) {
        SCOPED_TRACE(name);
        QJsonObject object = validReviewJson();
        change(object);
        const DailyReview review = DailyReview::fromJson(object);
        const auto failure = aiFailure([&] { EXPECT_EQ(CloudAIEngine::validateReview(review, permitted), review); });
        EXPECT_EQ(failure, valid ? std::nullopt : std::optional(AIError::Case::invalidResponse));
    }
}

TEST_F(DayRequestTest, reviewSendsThePayloadAndReportsProgressOnce)
{
    answer(validReviewJson());
    QStringList progress;
    ReviewInput input = reviewInput(12);
    input.previousSuggestions = { "Call the printer" };
    const DailyReview review = engine().review(input, [&](const QString& text) { progress.append(text); }, {});
    EXPECT_EQ(review.headline, "A focused day");
    EXPECT_EQ(progress, QStringList({ L10n::format("Preparing a review from %lld saved records…", qint64(12)) }));
    EXPECT_TRUE(progress.first().contains("12"));
    ASSERT_EQ(server.requestCount(), 1);
    const QString prompt = userText(0);
    EXPECT_TRUE(prompt.startsWith(R"({"date":"2026-03-01","isPartial":false,"previousSuggestions":["Call the printer"],"records":[{)"))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(R"(],"totalEventCount":12})"));
    EXPECT_TRUE(systemText(0).startsWith(PromptCatalog::Cloud::grounding("Europe/Berlin", 1772359200.0)
                                         + PromptCatalog::Cloud::dailyReview(AppLanguage::english)));
    EXPECT_TRUE(records(DiagnosticOperation::aiReview).isEmpty());

    // One saved record is counted in the singular.
    QJsonObject single = validReviewJson();
    single["openLoops"] = QJsonArray {};
    single["sourceEventIDs"] = ids({ "r0" });
    answer(single);
    progress.clear();
    engine().review(reviewInput(1), [&](const QString& text) { progress.append(text); }, {});
    EXPECT_EQ(progress, QStringList({ "Preparing a review from 1 saved record…" }));
}

TEST_F(DayRequestTest, reviewRepairsAFailingFirstAnswerExactlyOnce)
{
    QJsonObject bad = validReviewJson();
    bad["highlights"] = QJsonArray {};
    answer(bad);
    answer(validReviewJson());
    const DailyReview review = engine().review(reviewInput(3), {}, {});
    EXPECT_EQ(review.sourceEventIDs, QStringList({ "r0", "r1" }));
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_TRUE(systemText(1).contains(PromptCatalog::Cloud::repairReviewEvidence));
    EXPECT_FALSE(systemText(0).contains(PromptCatalog::Cloud::repairReviewEvidence));
    EXPECT_EQ(userText(0), userText(1));
    const QList<DiagnosticRecord> reviewRecords = records(DiagnosticOperation::aiReview);
    ASSERT_EQ(reviewRecords.size(), 1);
    EXPECT_EQ(reviewRecords.first().outcome, DiagnosticOutcome::failed);
    EXPECT_EQ(reviewRecords.first().failure,
              DiagnosticFailure(DiagnosticFailure::Kind::invalidResponse, CloudAIEngine::reviewEvidenceCode));

    // Two failing answers: invalidResponse, still one record more, no third request.
    answer(bad);
    answer(bad);
    EXPECT_EQ(aiFailure([&] { engine().review(reviewInput(3), {}, {}); }), AIError::Case::invalidResponse);
    EXPECT_EQ(server.requestCount(), 4);
    EXPECT_EQ(records(DiagnosticOperation::aiReview).size(), 2);
}

TEST_F(DayRequestTest, reviewLimitsAreCheckedBeforeAnyRequest)
{
    ReviewInput longID = reviewInput(2);
    longID.records[1].id = repeatedText("i", 201);
    const QList<std::tuple<const char*, ReviewInput, AIError::Case>> cases {
        { "no records", reviewInput(0), AIError::Case::noHistory },
        { "401 records", reviewInput(401), AIError::Case::contextLimit },
        { "an ID of 201 characters", longID, AIError::Case::contextLimit },
    };
    for (const auto& [name, input, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(aiFailure([&] { engine().review(input, {}, {}); }), expected);
    }
    EXPECT_EQ(server.requestCount(), 0);

    ReviewInput edge = reviewInput(400);
    edge.records[0].id = repeatedText("i", 200);
    QJsonObject answerJson = validReviewJson();
    answerJson["sourceEventIDs"] = ids({ "r1" });
    answerJson["highlights"] = QJsonArray { insight("Drafted", { "r1" }) };
    answerJson["openLoops"] = QJsonArray {};
    answer(answerJson);
    EXPECT_EQ(aiFailure([&] { engine().review(edge, {}, {}); }), std::nullopt);
}

TEST_F(DayRequestTest, reviewMeasuresTheRecordsJsonAt120000Bytes)
{
    // Records of the largest sent size, topped up with one sized to land on 120,000 bytes exactly.
    const CloudAIEngine probe = engine();
    QList<AIHistoryRecord> many;
    AIHistoryRecord filler = historyRecord("x", repeatedText("t", 300));
    filler.note = repeatedText("n", 1000);
    filler.content = repeatedText("c", 3000);
    int index = 0;
    qsizetype size = 2;
    while (true) {
        filler.id = QStringLiteral("f%1").arg(index++);
        const qsizetype one = CloudAIEngine::encoded(probe.sanitized(filler).toJson()).toUtf8().size();
        if (size + one + 1 > 120000)
            break;
        many.append(filler);
        size += one + (many.size() > 1 ? 1 : 0);
    }
    AIHistoryRecord last = historyRecord(QStringLiteral("last"), QString());
    last.content = QString();
    const qsizetype lastBase = CloudAIEngine::encoded(probe.sanitized(last).toJson()).toUtf8().size() + 1;
    const qsizetype room = 120000 - size - lastBase;
    ASSERT_GE(room, 0);
    ASSERT_LT(room, 3000 + 300);
    const qsizetype contentRoom = std::min<qsizetype>(room, 2999);
    last.content = repeatedText("c", contentRoom);
    last.title = repeatedText("t", room - contentRoom);
    many.append(last);
    ReviewInput exact(1772323200, "UTC", many, many.size(), false, AppLanguage::english);
    QJsonArray sent;
    for (const AIHistoryRecord& record : many)
        sent.append(probe.sanitized(record).toJson());
    ASSERT_EQ(CloudAIEngine::encoded(sent).toUtf8().size(), 120000);
    server.enqueue(FakeReply::withStatus(400));
    EXPECT_EQ(aiFailure([&] { engine().review(exact, {}, {}); }), AIError::Case::requestFailed);
    const int sentRequests = server.requestCount();
    EXPECT_GE(sentRequests, 1);
    exact.records.last().content = repeatedText("c", contentRoom + 1);
    EXPECT_EQ(aiFailure([&] { engine().review(exact, {}, {}); }), AIError::Case::contextLimit);
    EXPECT_EQ(server.requestCount(), sentRequests);
}

TEST_F(DayRequestTest, reviewRestoresPlaceholdersButNotIDs)
{
    ReviewInput input = reviewInput(2);
    input.records[0].title = "Token " + kToken;
    QJsonObject first = validReviewJson();
    answer(first);
    engine().review(input, {}, {});
    const QRegularExpressionMatch placeholder = QRegularExpression(R"(\{\{[^}]+\}\})").match(userText(0));
    ASSERT_TRUE(placeholder.hasMatch());
    EXPECT_FALSE(userText(0).contains(kToken));

    QJsonObject echoing = validReviewJson();
    echoing["summary"] = "Stored " + placeholder.captured(0) + " safely.";
    answer(echoing);
    const DailyReview review = engine().review(input, {}, {});
    EXPECT_EQ(review.summary, "Stored " + kToken + " safely.");
    EXPECT_EQ(review.sourceEventIDs, QStringList({ "r0", "r1" }));
}
