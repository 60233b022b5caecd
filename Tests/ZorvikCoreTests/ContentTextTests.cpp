#include "ContentText.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

struct KeyCase {
    QString input;
    QString expected;
};

TEST(ContentText, TitleKeysOfDecoratedTitles)
{
    const QList<KeyCase> cases = {
        { "(3) Inbox - Mail", "Inbox - Mail" },
        { "(99+) Chat", "Chat" },
        // Counters that are not counters stay.
        { "(123456) Chat", "(123456) Chat" },
        { "(3)Chat", "(3)Chat" },
        { "() Chat", "() Chat" },
        { "(3) ", "(3)" },
        { "(3\u0301) Chat", "(3\u0301) Chat" },
        // Status words of up to three symbols go, unless nothing would remain.
        { QString::fromUtf8("● Recording"), "Recording" },
        { QString::fromUtf8("●"), QString::fromUtf8("●") },
        { QString::fromUtf8("A ●●●● B"), QString::fromUtf8("A ●●●● B") },
        { QString::fromUtf8("🔴🔴🔴 Meeting 🇩🇪"), "Meeting" },
        { QString::fromUtf8("❤️ Notes"), "Notes" },          // variation selector
        { QString::fromUtf8("👨‍👩‍👧 Family"), "Family" },    // zero-width joiners
        { QString::fromUtf8("• Notes"), QString::fromUtf8("• Notes") },    // bullet is punctuation
        { QString::fromUtf8("1️⃣ Notes"), QString::fromUtf8("1️⃣ Notes") }, // keycap starts with a digit
        { QString::fromUtf8("👍🏽 Notes"), QString::fromUtf8("👍🏽 Notes") }, // skin tone is Sk
        // White space collapses.
        { "  Report   draft ", "Report draft" },
        { "Report\t\u3000draft\n", "Report draft" },
        // Browser media markers, exact and case-sensitive.
        { "Video - Audio playing", "Video" },
        { "Audio playing", "Audio playing" },
        { "Audio playing - Audio muted", "Audio playing - Audio muted" },
        { "audio playing - Video", "audio playing - Video" },
        { "Docs - Camera and microphone recording - Browser", "Docs - Browser" },
        { QString::fromUtf8("(2) ● Call - Microphone recording"), "Call" },
        { "", "" },
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ContentText::titleKey(c.input), c.expected) << c.input.toStdString();
}

TEST(ContentText, ChangeKeysDropLineStatusPrefixes)
{
    const QList<KeyCase> cases = {
        { QString::fromUtf8("● Live\n🔴🔴 Rec\n\nplain"), "Live\nRec\n\nplain" },
        { QString::fromUtf8("●●●● x"), QString::fromUtf8("●●●● x") },
        { QString::fromUtf8("🔴"), QString::fromUtf8("🔴") },
        { QString::fromUtf8("🔴 "), QString::fromUtf8("🔴 ") },
        { QString::fromUtf8("a\r\n● b"), QString::fromUtf8("a\r\n● b") },
        { QString::fromUtf8("\n● a\n"), "\na\n" },
        { QString::fromUtf8("●x"), QString::fromUtf8("●x") },
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ContentText::changeKey(c.input), c.expected) << c.input.toStdString();

    const QString line = QString::fromUtf8("✅ \t done");
    EXPECT_EQ(ContentText::withoutStatusPrefix(line), QStringLiteral("done"));
}

TEST(ContentText, WordsKeepOnlyLetters)
{
    EXPECT_EQ(ContentText::words(u"12:30 Meeting (2)"), QStringLiteral("Meeting"));
    EXPECT_EQ(ContentText::words(u"--- 42 ---"), QString());
    EXPECT_EQ(ContentText::words(QString::fromUtf8("Café 会议 🎉 x")), QString::fromUtf8("Café会议x"));
}

QString numbered(int characters)
{
    QString text;
    for (int i = 0; i < characters; ++i)
        text.append(QChar(u'a' + i % 26));
    return text;
}

TEST(ContentText, RetainedKeepsAWindowAroundTheFocus)
{
    const QString hundred = numbered(100);
    ContentText::Retained whole = ContentText::retained(hundred, 100);
    EXPECT_EQ(whole.text, hundred);
    EXPECT_FALSE(whole.truncated);

    const ContentText::Retained noFocus = ContentText::retained(hundred, 99);
    const ContentText::Retained end = ContentText::retainedEnd(hundred, 99);
    EXPECT_EQ(noFocus.text, end.text);
    EXPECT_EQ(noFocus.text, hundred.mid(1));
    EXPECT_TRUE(noFocus.truncated);

    const QString thousand = numbered(1000);
    const ContentText::Retained around = ContentText::retained(thousand, 90, ContentText::FocusRange { 500, 30 });
    EXPECT_EQ(around.text, thousand.mid(480, 90));
    EXPECT_TRUE(around.truncated);
    // A view into the given text, not a copy.
    EXPECT_EQ(around.text.data(), thousand.constData() + 480);

    // Near the end the window shifts back to hold the full budget.
    const ContentText::Retained late = ContentText::retained(thousand, 90, ContentText::FocusRange { 990, 5 });
    EXPECT_EQ(late.text, thousand.mid(910));
    EXPECT_TRUE(late.truncated);

    // Near the start nothing lies before the focus.
    const ContentText::Retained early = ContentText::retained(thousand, 90, ContentText::FocusRange { 3, 5 });
    EXPECT_EQ(early.text, thousand.left(90));

    // A focus longer than the budget shows its beginning.
    const ContentText::Retained longFocus = ContentText::retained(thousand, 90, ContentText::FocusRange { 200, 400 });
    EXPECT_EQ(longFocus.text, thousand.mid(200, 90));

    // Unusable focus ranges fall back to the end of the text.
    for (const ContentText::FocusRange range : { ContentText::FocusRange { ContentText::notFound, 0 },
                                                ContentText::FocusRange { 990, 20 },
                                                ContentText::FocusRange { -1, 5 } })
        EXPECT_EQ(ContentText::retained(thousand, 90, range).text, thousand.mid(910));
}

TEST(ContentText, RetainedCountsCharactersNotCodeUnits)
{
    // Every character is two code units; a focus edge inside one widens to the whole character.
    const QString emoji = QString::fromUtf8("😀").repeated(30);
    const ContentText::Retained around = ContentText::retained(emoji, 9, ContentText::FocusRange { 21, 2 });
    // The focus covers characters 10 and 11 (code units 20 to 23): 2 characters, spare 7, lead 2.
    EXPECT_EQ(around.text, emoji.mid(16, 18));
    EXPECT_TRUE(around.truncated);

    const QString combining = QStringLiteral("e\u0301").repeated(10);
    EXPECT_EQ(ContentText::retainedEnd(combining, 3).text, combining.right(6));
}

TEST(ContentText, RetainedEndPrefersALineBoundary)
{
    const QString spaced = QStringLiteral("abc   ");
    const ContentText::Retained trailing = ContentText::retainedEnd(spaced, 10);
    EXPECT_EQ(trailing.text, QStringLiteral("abc"));
    EXPECT_FALSE(trailing.truncated);

    const QString lines = QStringLiteral("first line\nsecond");
    struct Case {
        qint64 limit;
        QString expected;
    };
    for (const Case& c : { Case { 9, "ne\nsecond" }, Case { 8, "second" }, Case { 6, "second" },
                           Case { 17, "first line\nsecond" } }) {
        const ContentText::Retained result = ContentText::retainedEnd(lines, c.limit);
        EXPECT_EQ(result.text, c.expected) << c.limit;
        EXPECT_EQ(result.truncated, c.limit < 17) << c.limit;
    }

    const ContentText::Retained negative = ContentText::retainedEnd(lines, -5);
    EXPECT_TRUE(negative.text.isEmpty());
    EXPECT_TRUE(negative.truncated);
    const QString blank = QStringLiteral(" \n ");
    EXPECT_FALSE(ContentText::retainedEnd(blank, -5).truncated);
    EXPECT_FALSE(ContentText::retained(blank, 0).truncated);
}

} // namespace
