#include "ContentSnapshot.h"
#include "Json.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

TEST(ContentSnapshot, EnforcesTheLimitsWhenBuilt)
{
    const ContentLimits limits { 5, 10 };
    struct Case {
        QString text;
        qint64 visited;
        bool flag;
        QString expectedText;
        qint64 expectedVisited;
        bool expectedTruncated;
    };
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const QList<Case> cases = {
        { "abcde", 10, false, "abcde", 10, false },
        { "abcdef", 10, false, "abcde", 10, true },
        { "ab", 11, false, "ab", 10, true },
        { "ab", -3, false, "ab", 0, false },
        { "ab", 2, true, "ab", 2, true },
        { "abcd" + family, 1, false, "abcd" + family, 1, false },
        { "abcde" + family, 1, false, "abcde", 1, true },
        { "abc\r\nd", 1, false, "abc\r\nd", 1, false },
    };
    for (const Case& c : cases) {
        const ContentSnapshot snapshot(c.text, c.visited, c.flag, limits);
        EXPECT_EQ(snapshot.text, c.expectedText) << c.text.toStdString();
        EXPECT_EQ(snapshot.visitedNodes, c.expectedVisited) << c.text.toStdString();
        EXPECT_EQ(snapshot.truncated, c.expectedTruncated) << c.text.toStdString();
    }

    EXPECT_EQ(ContentLimits::automatic, (ContentLimits { 6000, 300 }));
    EXPECT_EQ(ContentLimits::appshot, (ContentLimits { 10000, 2000 }));
    const QString full = QString(5999, u'x') + family;
    EXPECT_EQ(ContentSnapshot(full, 0, false, ContentLimits::automatic).text, full);
    const ContentSnapshot over(full + "y", 0, false, ContentLimits::automatic);
    EXPECT_EQ(over.text, full);
    EXPECT_TRUE(over.truncated);
}

TEST(ContentSnapshot, JsonKeepsValuesAsTheyAre)
{
    const QString longText(20000, u'z');
    QJsonObject object { { "text", longText }, { "visitedNodes", 5000 }, { "truncated", false } };
    const ContentSnapshot decoded = ContentSnapshot::fromJson(object);
    EXPECT_EQ(decoded.text, longText);
    EXPECT_EQ(decoded.visitedNodes, 5000);
    EXPECT_EQ(decoded.toJson(), object);

    for (const char* key : { "text", "visitedNodes", "truncated" }) {
        QJsonObject missing = object;
        missing.remove(key);
        EXPECT_THROW(ContentSnapshot::fromJson(missing), JsonDecodeError) << key;
    }
    object["truncated"] = 1;
    EXPECT_THROW(ContentSnapshot::fromJson(object), JsonDecodeError);
}

} // namespace
