#include "ActivityEvent.h"
#include "Json.h"
#include "L10n.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

ActivityEvent minimalEvent()
{
    return ActivityEvent { .id = "2F1C7E0A-5B7D-4F36-9C3A-1D2E3F405162",
                           .occurredAt = 1700000000.0,
                           .kind = ActivityKind::windowChanged,
                           .context = { .applicationID = "org.gnome.TextEditor", .applicationName = "Text Editor" },
                           .count = 1 };
}

QStringList sortedKeys(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

TEST(ActivityEvent, MinimalEventWritesOnlyTheRequiredKeys)
{
    const QByteArray payload = minimalEvent().encoded();
    const QJsonObject object = Json::parseObject(payload);
    EXPECT_EQ(sortedKeys(object), QStringList({ "context", "count", "id", "kind", "occurredAt" }));
    EXPECT_EQ(sortedKeys(object["context"].toObject()), QStringList({ "applicationID", "applicationName" }));
    EXPECT_TRUE(payload.contains("\"occurredAt\":721692800")) << payload.toStdString();
    EXPECT_TRUE(payload.contains("\"kind\":\"window_changed\"")) << payload.toStdString();
    EXPECT_FALSE(payload.contains('\n') || payload.contains(": ") || payload.contains(", "));
    EXPECT_EQ(ActivityEvent::decode(payload), minimalEvent());

    // The payload date 0 is the first second of 2001 (UTC).
    QJsonObject epoch = object;
    epoch["occurredAt"] = 0;
    EXPECT_EQ(Json::iso8601(ActivityEvent::fromJson(epoch).occurredAt), QStringLiteral("2001-01-01T00:00:00.000Z"));
}

TEST(ActivityEvent, PayloadsSurviveARoundTrip)
{
    const std::optional<ActivitySource> web = ActivitySource::fromReported("https://example.com/a");
    const std::optional<ActivitySource> file = ActivitySource::fromReported("/home/me/notes.md");
    ASSERT_TRUE(web && file);

    QList<ActivityEvent> events;
    ActivityEvent full = minimalEvent();
    full.occurredAt = 1700000000.123456;
    full.endedAt = 1700000012.5;
    full.kind = ActivityKind::appshot;
    full.context.windowTitle = QString::fromUtf8("● Ünïcode \"quoted\" \\ title 会议");
    full.context.source = web;
    full.count = -7;
    full.targetRole = "AXButton";
    full.shortcut = "cmd+shift+s";
    full.note = "a note\nwith lines";
    full.content = ContentSnapshot("captured text", 12, true, ContentLimits::appshot);
    full.appshot = Appshot { .imageWidth = 2560, .imageHeight = 1600, .textGap = Appshot::Gap::failed };
    events.append(full);

    ActivityEvent moment = minimalEvent();
    moment.kind = ActivityKind::moment;
    moment.note = "";
    moment.context.source = file;
    moment.occurredAt = -12.25;
    events.append(moment);

    ActivityEvent gaps = minimalEvent();
    gaps.appshot = Appshot { .imageGap = Appshot::Gap::permissionNeeded, .textGap = Appshot::Gap::empty };
    gaps.content = ContentSnapshot("", 0, false, ContentLimits::automatic);
    events.append(gaps);

    for (const ActivityKind kind : ActivityKind::allCases()) {
        ActivityEvent event = minimalEvent();
        event.kind = kind;
        events.append(event);
    }

    for (const ActivityEvent& event : events) {
        const ActivityEvent decoded = ActivityEvent::decode(event.encoded());
        EXPECT_EQ(decoded, event) << event.encoded().toStdString();
        EXPECT_EQ(ActivityEvent::decode(decoded.encoded()), decoded);
    }
}

TEST(ActivityEvent, DecodingIsStrictAboutRequiredFieldsAndTypes)
{
    const QByteArray valid = R"({"id":"E1","occurredAt":1.5,"kind":"moment","count":1,
        "context":{"applicationID":"a","applicationName":"A"}})";
    ASSERT_NO_THROW(ActivityEvent::decode(valid));

    // Each entry replaces or removes one key of the valid payload ("-" removes it).
    struct Change {
        const char* path;
        QJsonValue value;
    };
    const QJsonValue remove = QJsonValue::Undefined;
    const QList<Change> failing = {
        { "kind", "Moment" },
        { "kind", "MOMENT" },
        { "kind", "note" },
        { "kind", "" },
        { "kind", 3 },
        { "count", remove },
        { "count", 1.5 },
        { "count", "1" },
        { "id", remove },
        { "id", 42 },
        { "occurredAt", remove },
        { "occurredAt", "2001-01-01" },
        { "context", remove },
        { "context", "a" },
        { "context.applicationID", remove },
        { "context.applicationName", QJsonValue::Null },
        { "context.windowTitle", 5 },
        { "context.source", QJsonObject { { "kind", "url" }, { "location", "/x" } } },
        { "context.source", QJsonObject { { "kind", "file" } } },
        { "context.source", "/x" },
        { "endedAt", "later" },
        { "note", true },
        { "targetRole", QJsonArray() },
        { "shortcut", 1 },
        { "content", QJsonObject { { "text", "t" }, { "visitedNodes", 1 } } },
        { "content", QJsonObject { { "text", "t" }, { "visitedNodes", 1.5 }, { "truncated", false } } },
        { "appshot", QJsonObject { { "imageGap", "unavailable" } } },
        { "appshot", QJsonObject { { "textGap", "Failed" } } },
        { "appshot", QJsonObject { { "imageWidth", "1" } } },
        { "appshot", 1 },
    };
    const QJsonObject base = Json::parseObject(valid);
    for (const Change& change : failing) {
        QJsonObject object = base;
        const QString path = QString::fromLatin1(change.path);
        if (path.startsWith("context.")) {
            QJsonObject context = object["context"].toObject();
            const QString key = path.mid(8);
            if (change.value.isUndefined())
                context.remove(key);
            else
                context.insert(key, change.value);
            object["context"] = context;
        } else {
            if (change.value.isUndefined())
                object.remove(path);
            else
                object.insert(path, change.value);
        }
        EXPECT_THROW(ActivityEvent::fromJson(object), JsonDecodeError)
            << change.path << " " << Json::compact(object).toStdString();
    }

    EXPECT_THROW(ActivityEvent::decode("[]"), JsonDecodeError);
    EXPECT_THROW(ActivityEvent::decode("{"), JsonDecodeError);
}

TEST(ActivityEvent, NullOptionalsReadAsAbsentAndUnknownKeysAreIgnored)
{
    const QByteArray payload = R"({"id":"E1","occurredAt":0,"kind":"app_activated","count":2,
        "endedAt":null,"targetRole":null,"shortcut":null,"note":null,"content":null,"appshot":null,
        "extra":{"anything":[1,2]},
        "context":{"applicationID":"a","applicationName":"A","windowTitle":null,"source":null,"pid":7}})";
    const ActivityEvent event = ActivityEvent::decode(payload);
    const ActivityEvent expected { .id = "E1",
                                   .occurredAt = kReferenceDateOffset,
                                   .kind = ActivityKind::appActivated,
                                   .context = { .applicationID = "a", .applicationName = "A" },
                                   .count = 2 };
    EXPECT_EQ(event, expected);
    const QJsonObject reencoded = Json::parseObject(event.encoded());
    EXPECT_EQ(sortedKeys(reencoded), QStringList({ "context", "count", "id", "kind", "occurredAt" }));
    EXPECT_EQ(sortedKeys(reencoded["context"].toObject()), QStringList({ "applicationID", "applicationName" }));
}

TEST(ActivityEvent, ContextsMatchByApplicationAndTitleKey)
{
    const ActivityContext base { .applicationID = "org.mozilla.firefox", .applicationName = "Firefox",
                                 .windowTitle = "(3) Inbox - Mail" };
    struct Case {
        ActivityContext other;
        bool matches;
    };
    ActivityContext withSource = base;
    withSource.source = ActivitySource::fromReported("https://mail.example.com/");
    ActivityContext untitled = base;
    untitled.windowTitle.reset();
    const QList<Case> cases = {
        { withSource, true },
        { { "org.mozilla.firefox", "Firefox", QString::fromUtf8("● Inbox - Mail - Audio playing") }, true },
        { { "org.mozilla.firefox", "Firefox", "Inbox - Calendar" }, false },
        { { "org.mozilla.firefox", "Firefox Nightly", "(3) Inbox - Mail" }, false },
        { { "org.mozilla.Firefox", "Firefox", "(3) Inbox - Mail" }, false },
        { untitled, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.matchesIgnoringTitleStatus(c.other), c.matches) << c.other.windowTitle.value_or("-").toStdString();
        EXPECT_EQ(c.other.matchesIgnoringTitleStatus(base), c.matches);
    }
    EXPECT_TRUE(untitled.matchesIgnoringTitleStatus(untitled));
    EXPECT_FALSE(base == withSource);
}

TEST(ActivityKind, StoredStringsAndDisplayNames)
{
    const QStringList stored = { "app_activated", "window_changed", "content_changed", "moment", "appshot",
                                 "click", "drag", "input_burst", "shortcut", "submit" };
    QStringList written;
    for (const ActivityKind kind : ActivityKind::allCases()) {
        written.append(kind.rawValue());
        EXPECT_EQ(ActivityKind::fromRawValue(kind.rawValue()), kind);
        // Every display name has a Simplified Chinese translation.
        EXPECT_NE(L10n::text(kind.displayNameKey(), AppLanguage::simplifiedChinese), kind.displayNameKey())
            << kind.rawValue().toStdString();
    }
    EXPECT_EQ(written, stored);
    EXPECT_FALSE(ActivityKind::fromRawValue("App_Activated"));
    EXPECT_FALSE(ActivityKind::fromRawValue("appActivated"));

    EXPECT_EQ(ActivityKind(ActivityKind::inputBurst).displayName(), QStringLiteral("Text input"));
    EXPECT_EQ(ActivityKind(ActivityKind::moment).displayName(), QStringLiteral("Saved moment"));
    EXPECT_EQ(L10n::text("Text input", AppLanguage::simplifiedChinese), QString::fromUtf8("文本输入"));
    EXPECT_EQ(L10n::text("Saved moment", AppLanguage::simplifiedChinese), QString::fromUtf8("保存的时刻"));
}

} // namespace
