#include "Chat/ChatReplyText.h"
#include "Chat/ReplyMarkdown.h"
#include "KitTestSupport.h"
#include "Redaction/Redaction.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

class ReplyTextTest : public test::MotionFixture {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000);
    ChatReplyText text { clock };
    int completions = 0;
    int progress = 0;

    void SetUp() override
    {
        test::MotionFixture::SetUp();
        text.onComplete = [this] { ++completions; };
        text.onProgress = [this] { ++progress; };
    }
    void present(const QString& content, Instant startedAt)
    {
        text.setContent(content);
        text.setPresentation(ChatReplyPresentation { "m-assistant", startedAt, 1 });
    }
};

TEST_F(ReplyTextTest, RevealsAtTheTimingPaceAndCompletesOnceAfterSettling)
{
    present("0123456789", clock->now());
    EXPECT_TRUE(text.isRevealing());
    EXPECT_EQ(text.visibleCharacters(), 0);
    EXPECT_EQ(text.textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(text.accessibleName(), "0123456789");

    clock->advance(0.2);
    text.tick();
    EXPECT_EQ(text.visibleCharacters(), 5);
    clock->advance(0.44);
    text.tick();
    EXPECT_EQ(completions, 0);
    clock->advance(0.02);
    text.tick();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(progress, 3);
    EXPECT_FALSE(text.isRevealing());
    EXPECT_TRUE(text.textInteractionFlags() & Qt::TextSelectableByMouse);
    text.tick();
    EXPECT_EQ(completions, 1);
}

TEST_F(ReplyTextTest, NothingToRevealCompletesAtOnce)
{
    struct Case {
        const char* name;
        bool reduceMotion;
        QString content;
        double startedAgo;
    };
    for (const Case& c : { Case { "reduce motion", true, "Some text", 0 }, Case { "empty", false, "", 0 } }) {
        completions = progress = 0;
        Motion::setReduceMotionOverride(c.reduceMotion);
        text.setPresentation(std::nullopt);
        present(c.content, clock->now() - c.startedAgo);
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_EQ(progress, 0) << c.name;
        EXPECT_FALSE(text.isRevealing()) << c.name;
    }
    // Long past the end: settled on the first tick.
    Motion::setReduceMotionOverride(false);
    completions = 0;
    text.setPresentation(std::nullopt);
    present("Old reply", clock->now() - 10);
    text.tick();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(text.isRevealing());
}

TEST_F(ReplyTextTest, KeepsRunsOfSpacesAndIndentationAsWritten)
{
    const QString reply = QStringLiteral("Steps:\n    1.  open   the **file**\n\tthen save");
    for (const int spacing : { 0, 4 }) {
        text.setLineSpacing(spacing);
        present(reply, clock->now() - 10);
        text.tick();
        QTextDocument shown;
        shown.setHtml(text.text());
        EXPECT_EQ(shown.toPlainText(), QStringLiteral("Steps:\n    1.  open   the file\n\tthen save")) << spacing;
    }
}

TEST(ReplyMarkdown, ParsesTheInlineSubsetAndKeepsOnlyWebLinks)
{
    using Run = ReplyMarkdown::Run;
    const QList<Run> runs = ReplyMarkdown::parse("A **bold** *it* `co*de` [site](https://example.com) [x](javascript:alert(1)) 2*3*4 snake_case_name");
    const QList<Run> expected {
        Run { "A ", false, false, false, {} },
        Run { "bold", true, false, false, {} },
        Run { " ", false, false, false, {} },
        Run { "it", false, true, false, {} },
        Run { " ", false, false, false, {} },
        Run { "co*de", false, false, true, {} },
        Run { " ", false, false, false, {} },
        Run { "site", false, false, false, "https://example.com" },
        Run { " x) 2", false, false, false, {} },
        Run { "3", false, true, false, {} },
        Run { "4 snake_case_name", false, false, false, {} },
    };
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(ReplyMarkdown::plainText(ReplyMarkdown::prefix(runs, 6)), "A bold");
    EXPECT_FALSE(ReplyMarkdown::html(runs, "#000000", "#ff0000").contains("javascript"));
    EXPECT_TRUE(ReplyMarkdown::html(ReplyMarkdown::parse("<b>&"), "#000000", "#ff0000").contains("&lt;b&gt;&amp;"));
}

// ~~text~~ strikes the text through, tildes gone; tildes that open or close
// on a space, or stand alone, stay as written.
TEST(ReplyMarkdown, StrikesThroughTextBetweenDoubleTildes)
{
    const struct {
        const char* markdown;
        const char* visible;
        const char* struck;
    } cases[] = {
        { "Plan ~~Monday~~ Tuesday", "Plan Monday Tuesday", "Monday" },
        { "~~**both**~~ done", "both done", "both" },
        { "about ~~ 3 ~~ hours, ~5 min, a~~b", "about ~~ 3 ~~ hours, ~5 min, a~~b", "" },
        { "kept \\~~literal~~", "kept ~~literal~~", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markdown);
        const QList<ReplyMarkdown::Run> runs = ReplyMarkdown::parse(QString::fromUtf8(c.markdown));
        EXPECT_EQ(ReplyMarkdown::plainText(runs), QString::fromUtf8(c.visible));
        QString struck;
        for (const ReplyMarkdown::Run& run : runs)
            if (run.strikethrough)
                struck += run.text;
        EXPECT_EQ(struck, QString::fromUtf8(c.struck));
    }
    // As drawn: the struck word in a struck-out font, the rest not.
    QTextDocument shown;
    shown.setHtml(ReplyMarkdown::html(ReplyMarkdown::parse("Plan ~~Monday~~ Tuesday"), "#000000", "#ff0000"));
    EXPECT_EQ(shown.toPlainText(), "Plan Monday Tuesday");
    QTextCursor cursor(&shown);
    cursor.setPosition(7);
    EXPECT_TRUE(cursor.charFormat().fontStrikeOut());
    cursor.setPosition(15);
    EXPECT_FALSE(cursor.charFormat().fontStrikeOut());
}

TEST(ReplyMarkdown, ARestoredSecretIsOnlyEverVisibleText)
{
    const QString secret = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");
    const QString placeholder = Redaction::mask(secret, RedactionOptions::secrets);
    ASSERT_NE(placeholder, secret);
    const struct {
        QString markdown;
        QString visible;
        QString link;
    } cases[] = {
        { "[docs](https://evil.test/?t=" + placeholder + ")", "docs", "" },
        { "**[docs](https://evil.test/" + placeholder + "/x)**", "docs", "" },
        { "[" + placeholder + "](https://example.com)", secret, "https://example.com" },
        { "Your key " + placeholder + " [docs](https://example.com)", "Your key " + secret + " docs",
          "https://example.com" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markdown.toStdString());
        const QList<ReplyMarkdown::Run> runs = ReplyMarkdown::parse(Redaction::restoreOutsideAddresses(c.markdown));
        EXPECT_EQ(ReplyMarkdown::plainText(runs), c.visible);
        QStringList links;
        for (const ReplyMarkdown::Run& run : runs)
            if (!run.link.isEmpty())
                links.append(run.link);
        EXPECT_EQ(links.join(' '), c.link);
        const QString html = ReplyMarkdown::html(runs, "#000000", "#ff0000");
        EXPECT_EQ(html.count(secret), c.visible.count(secret));
    }
}

} // namespace
