#include "DailyReview.h"
#include "Json.h"
#include "MorningNote.h"
#include "ReviewInput.h"
#include "SavedAnswer.h"
#include "SavedMorningNote.h"
#include "SavedReview.h"
#include "SavedTimelineNarrative.h"
#include "TimelineNarrative.h"
#include "TimelineSuggestionContext.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace zorvik;

namespace {

QJsonObject fixture(const QString& name)
{
    QFile file(QStringLiteral(ZORVIK_FIXTURES_DIR "/AI/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return Json::parseObject(file.readAll());
}

QJsonObject without(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

} // namespace

TEST(SavedRecords, fixturesDecodeAndEncodeBackUnchanged)
{
    const QJsonObject review = fixture("saved-review.json");
    const SavedReview savedReview = SavedReview::fromJson(review);
    EXPECT_EQ(savedReview.generatedAt, 794098861.125 + kReferenceDateOffset);
    EXPECT_EQ(savedReview.review.completed, std::nullopt);
    EXPECT_EQ(savedReview.review.highlights.at(0).sourceEventIDs, QStringList({ "E2", "E1" }));
    EXPECT_EQ(savedReview.toJson(), review);

    const QJsonObject answer = fixture("saved-answer.json");
    const SavedAnswer savedAnswer = SavedAnswer::fromJson(answer);
    EXPECT_EQ(savedAnswer.id, QUuid(QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}")));
    EXPECT_EQ(savedAnswer.configuration.baseURL, QStringLiteral("http://localhost:11434/v1"));
    EXPECT_EQ(savedAnswer.toJson(), answer);

    // Keys the record does not know are dropped; everything else comes back.
    const QJsonObject note = fixture("saved-morning-note.json");
    const SavedMorningNote savedNote = SavedMorningNote::fromJson(note);
    EXPECT_EQ(savedNote.outputLanguage, AppLanguage::simplifiedChinese);
    EXPECT_EQ(savedNote.style, MorningNoteStyle::poetic);
    EXPECT_EQ(savedNote.day, 794012400 + kReferenceDateOffset);
    EXPECT_EQ(savedNote.note, (MorningNote { "Yesterday you finished the draft. Go gently today.", { "E4", "E2" } }));
    EXPECT_EQ(savedNote.toJson(), without(note, "writtenBy"));

    const QJsonObject narrative = fixture("saved-timeline-narrative.json");
    const SavedTimelineNarrative savedNarrative = SavedTimelineNarrative::fromJson(narrative);
    EXPECT_EQ(savedNarrative.narrativeVersion, SavedTimelineNarrative::currentNarrativeVersion);
    ASSERT_TRUE(savedNarrative.narrative.skillSuggestion);
    EXPECT_EQ(savedNarrative.narrative.skillSuggestion->steps.size(), 3);
    EXPECT_EQ(savedNarrative.toJson(), narrative);

    // No version, a null details, an empty citation list, a language the record does not check.
    const QJsonObject unversioned = fixture("saved-timeline-narrative-unversioned.json");
    const SavedTimelineNarrative old = SavedTimelineNarrative::fromJson(unversioned);
    EXPECT_EQ(old.narrativeVersion, std::nullopt);
    EXPECT_EQ(old.narrative.details, std::nullopt);
    EXPECT_EQ(old.language, QStringLiteral("fr"));
    QJsonObject expected = unversioned;
    expected.insert(QStringLiteral("narrative"), without(unversioned.value("narrative").toObject(), "details"));
    EXPECT_EQ(old.toJson(), expected);
    EXPECT_FALSE(Json::compact(old.toJson()).contains("null"));
}

TEST(SavedRecords, requiredKeysUnknownEnumTextsAndWrongTypesAreRefused)
{
    const QJsonObject note = fixture("saved-morning-note.json");
    const QJsonObject review = fixture("saved-review.json");
    const QJsonObject answer = fixture("saved-answer.json");
    const QJsonObject narrative = fixture("saved-timeline-narrative.json");
    const QJsonObject reviewBody = review.value("review").toObject();

    const struct {
        const char* name;
        std::function<void()> decode;
    } refused[] = {
        { "note: unknown style", [&] { SavedMorningNote::fromJson(with(note, "style", "cheerful")); } },
        { "note: style in capitals", [&] { SavedMorningNote::fromJson(with(note, "style", "Gentle")); } },
        { "note: unknown language", [&] { SavedMorningNote::fromJson(with(note, "outputLanguage", "fr")); } },
        { "note: language case", [&] { SavedMorningNote::fromJson(with(note, "outputLanguage", "zh-hans")); } },
        { "note: no style", [&] { SavedMorningNote::fromJson(without(note, "style")); } },
        { "note: no language", [&] { SavedMorningNote::fromJson(without(note, "outputLanguage")); } },
        { "note: no time zone", [&] { SavedMorningNote::fromJson(without(note, "timeZoneIdentifier")); } },
        { "note: configuration without a key",
          [&] {
              SavedMorningNote::fromJson(
                  with(note, "configuration", without(note.value("configuration").toObject(), "cloudEnabled")));
          } },
        { "note: unknown backend",
          [&] {
              SavedMorningNote::fromJson(
                  with(note, "configuration", with(note.value("configuration").toObject(), "backend", "local")));
          } },
        { "review: no openLoops",
          [&] { SavedReview::fromJson(with(review, "review", without(reviewBody, "openLoops"))); } },
        { "review: insight without IDs",
          [&] {
              SavedReview::fromJson(with(review, "review",
                                         with(reviewBody, "highlights", QJsonArray { QJsonObject { { "text", "x" } } })));
          } },
        { "review: fractional count", [&] { SavedReview::fromJson(with(review, "totalEventCount", 1.5)); } },
        { "review: date as text", [&] { SavedReview::fromJson(with(review, "day", "2026-03-01")); } },
        { "answer: no historyRevision", [&] { SavedAnswer::fromJson(without(answer, "historyRevision")); } },
        { "answer: id not a UUID", [&] { SavedAnswer::fromJson(with(answer, "id", "answer-1")); } },
        { "answer: id in braces",
          [&] { SavedAnswer::fromJson(with(answer, "id", "{3F2504E0-4F89-41D3-9A0C-0305E82C3301}")); } },
        { "narrative: version as text", [&] { SavedTimelineNarrative::fromJson(with(narrative, "narrativeVersion", "10")); } },
        { "narrative: no language", [&] { SavedTimelineNarrative::fromJson(without(narrative, "language")); } },
        { "narrative: no citations",
          [&] {
              SavedTimelineNarrative::fromJson(
                  with(narrative, "narrative", without(narrative.value("narrative").toObject(), "sourceEventIDs")));
          } },
        { "narrative: skill without steps",
          [&] {
              QJsonObject inner = narrative.value("narrative").toObject();
              inner.insert("skillSuggestion", without(inner.value("skillSuggestion").toObject(), "steps"));
              SavedTimelineNarrative::fromJson(with(narrative, "narrative", inner));
          } },
        { "suggestion context: no body",
          [&] { TimelineSuggestionContext::fromJson(Json::parseObject(R"({"title":"t","sourceEventIDs":[]})")); } },
    };
    for (const auto& testCase : refused)
        EXPECT_THROW(testCase.decode(), JsonDecodeError) << testCase.name;

    // A lower-case UUID reads and is written back upper-case.
    const SavedAnswer lower = SavedAnswer::fromJson(with(answer, "id", "3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
    EXPECT_EQ(lower.toJson().value("id").toString(), QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
    // A null version reads as absent; 9 reads as 9.
    EXPECT_EQ(SavedTimelineNarrative::fromJson(with(narrative, "narrativeVersion", QJsonValue())).narrativeVersion,
              std::nullopt);
    EXPECT_EQ(SavedTimelineNarrative::fromJson(with(narrative, "narrativeVersion", 9)).narrativeVersion, 9);
}

TEST(SavedRecords, optionalFieldsKeepTheDifferenceBetweenAbsentAndEmpty)
{
    DailyReview review = SavedReview::fromJson(fixture("saved-review.json")).review;
    EXPECT_FALSE(review.toJson().contains(QStringLiteral("completed")));
    review.completed = QList<AIInsight> {};
    EXPECT_EQ(review.toJson().value("completed"), QJsonArray());
    const DailyReview emptyCompleted = DailyReview::fromJson(review.toJson());
    EXPECT_EQ(emptyCompleted.completed, QList<AIInsight> {});
    EXPECT_EQ(DailyReview::fromJson(with(review.toJson(), "completed", QJsonValue())).completed, std::nullopt);
    DailyReview reordered = review;
    std::reverse(reordered.sourceEventIDs.begin(), reordered.sourceEventIDs.end());
    EXPECT_NE(reordered, review);

    const TimelineNarrative bare { "t", "b", {}, std::nullopt, std::nullopt };
    EXPECT_EQ(QStringList(bare.toJson().keys()), QStringList({ "body", "sourceEventIDs", "title" }));
    EXPECT_EQ(TimelineNarrative::fromJson(bare.toJson()), bare);
    TimelineNarrative emptyDetails = bare;
    emptyDetails.details = QString();
    EXPECT_NE(emptyDetails, bare);
    EXPECT_EQ(TimelineNarrative::fromJson(emptyDetails.toJson()), emptyDetails);

    const SavedTimelineNarrative built("1-1800", bare, { "E1" }, 1781510400.123, 2,
                                       AIConfiguration { AIBackend::cloud, "https://a.example", "m", false, true },
                                       "en");
    EXPECT_EQ(built.toJson().value("narrativeVersion"), QJsonValue(10));
    const SavedTimelineNarrative reread = SavedTimelineNarrative::fromJson(Json::parseObject(Json::compact(built.toJson())));
    EXPECT_EQ(reread.narrativeVersion, 10);
    EXPECT_EQ(reread.generatedAt, built.generatedAt);

    const ReviewInput input(1781474400, "Europe/Berlin", {}, 5, false, AppLanguage::english);
    EXPECT_TRUE(input.previousSuggestions.isEmpty());
}

TEST(SavedRecords, datesAndIdentifiersSurviveTheTextForm)
{
    const SavedAnswer answer { QUuid::createUuid(),
                               "q",
                               HistoryAnswer { "a", { "E2", "E1" } },
                               1781510400.987654,
                               1781474400,
                               1781560800.5,
                               AIConfiguration { AIBackend::cloud, "https://a.example", "m", true, true },
                               9,
                               { "E1", "E2" } };
    const SavedAnswer reread = SavedAnswer::fromJson(Json::parseObject(Json::compact(answer.toJson())));
    EXPECT_EQ(reread.id, answer.id);
    EXPECT_EQ(reread.generatedAt, answer.generatedAt);
    EXPECT_EQ(reread.from, answer.from);
    EXPECT_EQ(reread.to, answer.to);
    EXPECT_EQ(reread.answer, answer.answer);
    EXPECT_EQ(reread.sourceEventIDs, answer.sourceEventIDs);
    EXPECT_EQ(answer.toJson().value("id").toString(), answer.id.toString(QUuid::WithoutBraces).toUpper());

    const SavedMorningNote note { 1781474400.25, 1781510400.987654,
                                  AIConfiguration { AIBackend::cloud, "https://a.example", "m", false, true },
                                  MorningNote { "n", {} }, 0, 0, false, 1, {}, "Europe/Berlin",
                                  AppLanguage::english, MorningNoteStyle::encouraging };
    const SavedMorningNote noteBack = SavedMorningNote::fromJson(Json::parseObject(Json::compact(note.toJson())));
    EXPECT_EQ(noteBack.day, note.day);
    EXPECT_EQ(noteBack.generatedAt, note.generatedAt);
    EXPECT_EQ(noteBack.style, MorningNoteStyle::encouraging);
    EXPECT_EQ(noteBack.toJson(), note.toJson());
}
