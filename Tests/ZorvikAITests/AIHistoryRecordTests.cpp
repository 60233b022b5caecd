#include "AIHistoryPage.h"
#include "AIHistoryRecord.h"
#include "Graphemes.h"
#include "Json.h"
#include "Redaction/Redaction.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zorvik;

namespace {

const QString kToken = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");
const RedactionOptions kSecrets = RedactionOptions::secrets;
// 2026-03-01T08:05:09Z
constexpr Instant kInstant = 1772352309;

ActivityEvent event(ActivityKind kind)
{
    ActivityEvent e;
    e.id = QStringLiteral("E1");
    e.occurredAt = kInstant + 0.9996;
    e.kind = kind;
    e.context = ActivityContext { QStringLiteral("org.example.editor"), QStringLiteral("Editor"), std::nullopt,
                                  std::nullopt };
    e.count = 42;
    e.targetRole = QStringLiteral("AXButton");
    e.shortcut = QStringLiteral("cmd+s");
    e.endedAt = kInstant + 60;
    return e;
}

ContentSnapshot snapshot(const QString& text, bool truncated = false)
{
    return ContentSnapshot(text, 3, truncated, ContentLimits { 1000000, 300 });
}

ActivitySource source(const QString& kind, const QString& location)
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), kind);
    object.insert(QStringLiteral("location"), location);
    return ActivitySource::fromJson(object);
}

QSet<QString> keys(const AIHistoryRecord& record)
{
    const QStringList list = record.toJson().keys();
    return QSet<QString>(list.begin(), list.end());
}

QString repeated(const QString& cluster, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += cluster;
    return text;
}

} // namespace

TEST(AIHistoryRecord, writesExactlyTheKeysOfEachCaseAndNeverNull)
{
    const QSet<QString> always = { "id", "timestamp", "app", "applicationID", "kind", "contentTruncated" };

    ActivityEvent bare = event(ActivityKind::click);
    ActivityEvent web = event(ActivityKind::contentChanged);
    web.context.windowTitle = QStringLiteral("Inbox");
    web.context.source = source("web", "https://mail.example.com/inbox");
    web.note = QStringLiteral("remember this");
    web.content = snapshot(QStringLiteral("hello"));
    ActivityEvent file = event(ActivityKind::windowChanged);
    file.context.source = source("file", "/home/me/notes.md");
    ActivityEvent appshot = event(ActivityKind::appshot);
    ActivityEvent moment = event(ActivityKind::moment);
    moment.appshot = Appshot { 800, 600, std::nullopt, std::nullopt };
    moment.note = QString();

    const struct {
        const char* name;
        ActivityEvent event;
        bool includeContent;
        QSet<QString> extra;
    } cases[] = {
        { "bare", bare, true, {} },
        { "web source, title, note, content", web, true, { "title", "url", "note", "content" } },
        { "content not included", web, false, { "title", "url", "note" } },
        { "file source", file, true, { "file" } },
        { "appshot without metadata", appshot, true, { "hasImage" } },
        { "moment with appshot metadata and an empty note", moment, true, { "note" } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AIHistoryRecord record(testCase.event, testCase.includeContent, std::nullopt, 3000, kSecrets);
        EXPECT_EQ(keys(record), always + testCase.extra);
        const QByteArray json = Json::compact(record.toJson());
        EXPECT_FALSE(json.contains("null")) << json.toStdString();
        EXPECT_EQ(AIHistoryRecord::fromJson(record.toJson()), record);
    }

    const AIHistoryRecord bareRecord(bare, true, std::nullopt, 3000, kSecrets);
    // Whole seconds: the fraction is dropped, not rounded up.
    EXPECT_EQ(bareRecord.timestamp, QStringLiteral("2026-03-01T08:05:09Z"));
    EXPECT_EQ(bareRecord.kind, QStringLiteral("click"));
    EXPECT_FALSE(bareRecord.contentTruncated);
    EXPECT_EQ(bareRecord.hasImage, std::nullopt);
}

TEST(AIHistoryRecord, textIsIncludedByKindAndCutToTheLimitInClusters)
{
    const QString text = repeated(QStringLiteral("e\u0301"), 5000); // 5,000 clusters, 10,000 UTF-16 units
    ActivityEvent changed = event(ActivityKind::contentChanged);
    changed.content = snapshot(text);

    const AIHistoryRecord cut(changed, true, std::nullopt, 3000, kSecrets);
    EXPECT_EQ(cut.content, repeated(QStringLiteral("e\u0301"), 3000));
    EXPECT_TRUE(cut.contentTruncated);
    const AIHistoryRecord whole(changed, true, std::nullopt, 6000, kSecrets);
    EXPECT_EQ(whole.content, text);
    EXPECT_FALSE(whole.contentTruncated);
    const AIHistoryRecord zero(changed, true, std::nullopt, 0, kSecrets);
    EXPECT_EQ(zero.content, QString());
    EXPECT_TRUE(zero.contentTruncated);

    ActivityEvent capped = changed;
    capped.content = snapshot(QStringLiteral("short"), true);
    EXPECT_TRUE(AIHistoryRecord(capped, true, std::nullopt, 6000, kSecrets).contentTruncated);
    const AIHistoryRecord excluded(capped, false, true, 6000, kSecrets);
    EXPECT_EQ(excluded.content, std::nullopt);
    EXPECT_FALSE(excluded.contentTruncated);

    // A negative limit is 0: an empty text is not reported as cut.
    ActivityEvent empty = changed;
    empty.content = snapshot(QString());
    const AIHistoryRecord negative(empty, true, std::nullopt, -5, kSecrets);
    EXPECT_EQ(negative.content, QString());
    EXPECT_FALSE(negative.contentTruncated);
    EXPECT_TRUE(AIHistoryRecord(changed, true, std::nullopt, -5, kSecrets).contentTruncated);

    // Appshot text follows includeAppshots, falling back to includeContent.
    ActivityEvent appshot = event(ActivityKind::appshot);
    appshot.content = snapshot(QStringLiteral("appshot text"));
    const struct {
        bool includeContent;
        std::optional<bool> includeAppshots;
        bool included;
    } rules[] = {
        { false, true, true }, { true, false, false }, { true, std::nullopt, true }, { false, std::nullopt, false },
    };
    for (const auto& rule : rules) {
        const AIHistoryRecord record(appshot, rule.includeContent, rule.includeAppshots, 100, kSecrets);
        EXPECT_EQ(record.content.has_value(), rule.included) << rule.includeContent;
    }
    // Ordinary events ignore includeAppshots.
    EXPECT_EQ(AIHistoryRecord(changed, false, true, 100, kSecrets).content, std::nullopt);

    // Included text without a snapshot.
    const AIHistoryRecord none(event(ActivityKind::contentChanged), true, std::nullopt, 100, kSecrets);
    EXPECT_EQ(none.content, std::nullopt);
    EXPECT_FALSE(none.contentTruncated);
}

TEST(AIHistoryRecord, masksBeforeCuttingAndNeverSplitsAPlaceholder)
{
    const QString masked = Redaction::mask(kToken, kSecrets);
    ASSERT_NE(masked, kToken);
    ASSERT_TRUE(masked.startsWith(QStringLiteral("{{")));
    const qsizetype placeholderLength = Graphemes::count(masked);

    ActivityEvent e = event(ActivityKind::contentChanged);
    const QString before = repeated(QStringLiteral("a"), 289) + QLatin1Char(' ');
    e.context.windowTitle = before + kToken + QStringLiteral(" tail");
    e.note = repeated(QStringLiteral("n"), 995) + QLatin1Char(' ') + kToken;
    e.context.applicationName = repeated(QStringLiteral("\U0001F1E9\U0001F1EA"), 250); // flags, two code points each

    const AIHistoryRecord record(e, true, std::nullopt, 3000, kSecrets);
    // The placeholder would straddle character 300: the title ends before it.
    EXPECT_EQ(record.title, before);
    EXPECT_EQ(record.note, repeated(QStringLiteral("n"), 995) + QLatin1Char(' '));
    EXPECT_EQ(record.app, repeated(QStringLiteral("\U0001F1E9\U0001F1EA"), 200));

    // Without masking the raw title is cut in the middle of the token.
    const AIHistoryRecord plain(e, true, std::nullopt, 3000, std::nullopt);
    EXPECT_EQ(plain.title, (before + kToken).left(300));

    // The content limit counts the masked text: the placeholder fits, the token would not.
    ActivityEvent secret = event(ActivityKind::contentChanged);
    secret.content = snapshot(kToken);
    ASSERT_LT(placeholderLength, kToken.size());
    const AIHistoryRecord fits(secret, true, std::nullopt, placeholderLength, kSecrets);
    EXPECT_EQ(fits.content, masked);
    EXPECT_FALSE(fits.contentTruncated);
    const AIHistoryRecord straddles(secret, true, std::nullopt, placeholderLength - 1, kSecrets);
    EXPECT_EQ(straddles.content, QString());
    EXPECT_TRUE(straddles.contentTruncated);

    // Identifiers and the application name are never masked.
    ActivityEvent named = event(ActivityKind::click);
    named.id = kToken;
    named.context.applicationName = kToken;
    named.context.applicationID = kToken;
    const AIHistoryRecord unmasked(named, true, std::nullopt, 100, kSecrets);
    EXPECT_EQ(unmasked.id, kToken);
    EXPECT_EQ(unmasked.app, kToken);
    EXPECT_EQ(unmasked.applicationID, kToken);
}

TEST(AIHistoryRecord, locationsAreCutTo2048BeforeMasking)
{
    const QString head = QStringLiteral("https://example.com/");
    const QString padding = repeated(QStringLiteral("p"), 3000);

    ActivityEvent early = event(ActivityKind::windowChanged);
    early.context.source = source("web", head + kToken + QLatin1Char('/') + padding);
    const AIHistoryRecord masked(early, true, std::nullopt, 100, kSecrets);
    ASSERT_TRUE(masked.url);
    EXPECT_EQ(masked.file, std::nullopt);
    EXPECT_FALSE(masked.url->contains(kToken));
    const QString placeholder = Redaction::mask(kToken, kSecrets);
    EXPECT_EQ(*masked.url, head + placeholder + QLatin1Char('/')
                               + repeated(QStringLiteral("p"), 2048 - int(head.size() + kToken.size() + 1)));

    // A token that only starts before the cut is cut first and so no longer recognised.
    ActivityEvent late = event(ActivityKind::windowChanged);
    const QString lead = head + repeated(QStringLiteral("q"), 2048 - int(head.size()) - 10) + QLatin1Char('/');
    late.context.source = source("file", lead + kToken);
    const AIHistoryRecord cut(late, true, std::nullopt, 100, kSecrets);
    EXPECT_EQ(cut.url, std::nullopt);
    EXPECT_EQ(cut.file, (lead + kToken).left(2048));
}

TEST(AIHistoryRecord, hasImageOnlyForAppshotsWithBothSizesPositive)
{
    const struct {
        ActivityKind kind;
        std::optional<Appshot> appshot;
        std::optional<bool> expected;
    } cases[] = {
        { ActivityKind::appshot, Appshot { 800, 600, std::nullopt, std::nullopt }, true },
        { ActivityKind::appshot, Appshot { 0, 600, std::nullopt, std::nullopt }, false },
        { ActivityKind::appshot, Appshot { 800, -1, std::nullopt, std::nullopt }, false },
        { ActivityKind::appshot, Appshot { 800, std::nullopt, std::nullopt, std::nullopt }, false },
        { ActivityKind::appshot, std::nullopt, false },
        { ActivityKind::moment, Appshot { 800, 600, std::nullopt, std::nullopt }, std::nullopt },
    };
    for (const auto& testCase : cases) {
        ActivityEvent e = event(testCase.kind);
        e.appshot = testCase.appshot;
        EXPECT_EQ(AIHistoryRecord(e, true, std::nullopt, 100, std::nullopt).hasImage, testCase.expected);
    }
}

TEST(AIHistoryRecord, decodingNeedsTheSixFixedKeysAndReadsNullAsAbsent)
{
    const QJsonObject object = Json::parseObject(
        R"({"id":"E1","timestamp":"2026-03-01T08:05:09Z","app":"Editor","applicationID":"org.example.editor",
            "kind":"appshot","contentTruncated":false,"hasImage":null,"title":null,"url":"https://a.example"})");
    const AIHistoryRecord record = AIHistoryRecord::fromJson(object);
    EXPECT_EQ(record.hasImage, std::nullopt);
    EXPECT_EQ(record.title, std::nullopt);
    EXPECT_EQ(record.url, QStringLiteral("https://a.example"));
    EXPECT_FALSE(Json::compact(record.toJson()).contains("null"));
    for (const QString key : { "id", "timestamp", "app", "applicationID", "kind", "contentTruncated" }) {
        QJsonObject missing = object;
        missing.remove(key);
        EXPECT_THROW(AIHistoryRecord::fromJson(missing), JsonDecodeError) << key.toStdString();
    }
    QJsonObject wrong = object;
    wrong.insert(QStringLiteral("hasImage"), 1);
    EXPECT_THROW(AIHistoryRecord::fromJson(wrong), JsonDecodeError);
}

TEST(AIHistoryPage, cursorOnlyWhenPresent)
{
    AIHistoryPage page;
    page.records.append(AIHistoryRecord(event(ActivityKind::click), true, std::nullopt, 100, std::nullopt));
    EXPECT_FALSE(page.toJson().contains(QStringLiteral("nextCursor")));
    page.nextCursor = QStringLiteral("opaque-1");
    const AIHistoryPage decoded = AIHistoryPage::fromJson(page.toJson());
    EXPECT_EQ(decoded.records, page.records);
    EXPECT_EQ(decoded.nextCursor, page.nextCursor);
    EXPECT_THROW(AIHistoryPage::fromJson(Json::parseObject(R"({"nextCursor":"x"})")), JsonDecodeError);
    EXPECT_THROW(AIHistoryPage::fromJson(Json::parseObject(R"({"records":[1]})")), JsonDecodeError);
}
