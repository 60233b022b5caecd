#include "Chat/ChatMessageRow.h"
#include "Chat/ChatNotice.h"
#include "Chat/ChatReplyText.h"
#include "Chat/FlowLayout.h"
#include "Theme.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace zorvik;

namespace {

TEST(FlowLayout, WrapsAtTheEdgeAndNeverSqueezesAChild)
{
    const QSize chip(40, 10);
    const struct {
        const char* name;
        QList<QSize> children;
        std::optional<int> width;
        QSize size;
        QList<QPoint> origins;
    } cases[] = {
        { "three fit on one line", { chip, chip, chip }, 140, QSize(140, 10), { { 0, 0 }, { 46, 0 }, { 92, 0 } } },
        { "the third wraps", { chip, chip, chip }, 120, QSize(120, 26), { { 0, 0 }, { 46, 0 }, { 0, 16 } } },
        { "unbounded: one line, trailing spacing counted", { chip, chip, QSize(40, 20) }, std::nullopt,
          QSize(138, 20), { { 0, 0 }, { 46, 0 }, { 92, 0 } } },
        { "a child wider than the line sits alone", { chip, QSize(200, 12), chip }, 100, QSize(100, 44),
          { { 0, 0 }, { 0, 16 }, { 0, 34 } } },
        { "nothing", {}, 100, QSize(100, 0), {} },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(FlowLayout::sizeThatFits(row.children, row.width, 6), row.size) << row.name;
        if (!row.width)
            continue;
        const QList<QRect> frames = FlowLayout::placements(row.children, QRect(0, 0, *row.width, 100), 6);
        ASSERT_EQ(frames.size(), row.origins.size()) << row.name;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].topLeft(), row.origins[i]) << row.name << " child " << i;
            // Every child keeps its ideal size, even past the edge.
            EXPECT_EQ(frames[i].size(), row.children[i]) << row.name << " child " << i;
        }
    }
}

TEST(FlowLayout, PlacesRealWidgetsInsideTheContainer)
{
    QWidget container;
    auto* flow = new FlowLayout(6, &container);
    QList<QWidget*> chips;
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QPushButton(QStringLiteral("Chip %1").arg(i), &container);
        chip->setFixedSize(50, 20);
        flow->addWidget(chip);
        chips.append(chip);
    }
    EXPECT_EQ(container.heightForWidth(110), 46);
    container.resize(110, 46);
    container.show();
    flow->activate();
    EXPECT_EQ(chips[1]->geometry(), QRect(56, 0, 50, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(0, 26, 50, 20));
}

CompactChatMessage assistant(const QString& text, QStringList sources = {}, std::optional<double> duration = {},
                             std::optional<QString> notice = {})
{
    return { "A-assistant", CompactChatMessage::Role::assistant, text, std::move(sources), duration,
             std::move(notice) };
}

TEST(ChatMessageRow, QuestionsSitRightInABubbleAndAnswersLeftWithoutOne)
{
    const CompactChatMessage question { "A-user", CompactChatMessage::Role::user, "Short?", {}, 4.0, "ignored" };
    ChatMessageRow user(question, std::nullopt, 0);
    ChatMessageRow answer(assistant(QString(40, QChar('w')) + " a long answer that wraps over the row"), std::nullopt, 14);
    for (ChatMessageRow* row : { &user, &answer }) {
        row->resize(320, row->heightForWidth(320));
        row->show();
    }
    EXPECT_EQ(user.objectName(), "chat-message-A-user");
    const QRect bubble = user.columnRect();
    EXPECT_EQ(bubble.right(), 319);
    EXPECT_GE(bubble.left(), ChatMessageRow::userLeading);
    EXPECT_LT(bubble.width(), 200) << "a short question's bubble hugs its text";
    // A question shows neither the time it took nor a hint.
    EXPECT_EQ(user.workLine(), nullptr);
    EXPECT_EQ(user.hint(), nullptr);

    const QRect column = answer.columnRect();
    EXPECT_EQ(column.left(), 0);
    EXPECT_EQ(column.top(), 14);
    EXPECT_EQ(320 - column.width(), ChatMessageRow::assistantTrailing);
}

// A word longer than a line (a web address) breaks inside, in a question's
// bubble and in an answer alike: every character shows, none runs past the edge.
TEST(ChatMessageRow, AWordLongerThanTheLineBreaksInsideIt)
{
    const QString address = QStringLiteral("https://example.com/") + QString(90, QLatin1Char('x'));
    for (const CompactChatMessage::Role role : { CompactChatMessage::Role::user, CompactChatMessage::Role::assistant }) {
        SCOPED_TRACE(role == CompactChatMessage::Role::user ? "question" : "answer");
        ChatMessageRow row({ "M", role, address, {}, std::nullopt, std::nullopt }, std::nullopt, 0);
        row.resize(320, row.heightForWidth(320));
        row.show();
        QLabel* text = row.textView();
        EXPECT_TRUE(row.rect().contains(text->geometry()));
        if (role == CompactChatMessage::Role::user) {
            EXPECT_TRUE(row.columnRect().contains(text->geometry())) << "the text leaves its bubble";
        }
        // Shown whole, the address takes as many lines as its width needs.
        const QFontMetrics metrics(text->font());
        const int lines = int(std::ceil(metrics.horizontalAdvance(address) / double(text->width())));
        ASSERT_GE(lines, 2);
        EXPECT_GE(text->height(), lines * metrics.height()) << "the address is cut at the edge";
        EXPECT_EQ(text->heightForWidth(text->width()), text->height());
    }
}

TEST(ChatMessageRow, LineSpacingFallsBetweenTheLinesOfTheText)
{
    // Three lines by their breaks; the spacing adds to each gap between lines, not after the last.
    const QString text = "first line\nsecond *line*\nthird line";
    const struct {
        CompactChatMessage::Role role;
        int spacing;
    } cases[] = { { CompactChatMessage::Role::assistant, 4 }, { CompactChatMessage::Role::user, 2 } };
    for (const auto& row : cases) {
        ChatMessageRow message({ "M", row.role, text, {}, std::nullopt, std::nullopt }, std::nullopt, 0);
        ChatReplyText plain;
        plain.setFont(message.textView()->font());
        plain.setContent(text);
        const int width = 300;
        EXPECT_EQ(message.textView()->heightForWidth(width) - plain.heightForWidth(width), 2 * row.spacing)
            << "spacing " << row.spacing;
        // The row grows by the same amount, and what assistive technology reads stays the whole text.
        EXPECT_EQ(message.textView()->accessibleName(), "first line\nsecond line\nthird line");
    }
}

TEST(ChatMessageRow, WorkLineShowsWholeSecondsNeverBelowZero)
{
    EXPECT_EQ(ChatMessageRow::workText(59.9), std::optional<QString>("Worked for 59s"));
    EXPECT_EQ(ChatMessageRow::workText(-2), std::optional<QString>("Worked for 0s"));
    EXPECT_EQ(ChatMessageRow::workText(std::nan("")), std::nullopt);
}

TEST(ChatMessageRow, SourcesWaitForTheRevealAndOpenTheirEvents)
{
    const CompactChatMessage message = assistant("Answer with **sources**.", { "event-a", "event-b" }, 2.2, "A tip");
    const ChatReplyPresentation reveal { message.id, 0, 2.2 };
    ChatMessageRow row(message, reveal, 0);
    QStringList opened;
    row.onSource = [&](const QString& id) { opened.append(id); };
    EXPECT_NE(row.workLine(), nullptr);
    EXPECT_NE(row.hint(), nullptr);
    EXPECT_EQ(row.sourcesButton(), nullptr) << "no menu while the answer is being revealed";

    row.update(message, std::nullopt, 0);
    QToolButton* sources = row.sourcesButton();
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->text(), "Sources (2)");
    EXPECT_EQ(sources->accessibleName(), "Sources (2)");
    ASSERT_NE(sources->menu(), nullptr);
    const QList<QAction*> items = sources->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Source 1");
    EXPECT_EQ(items[1]->text(), "Source 2");
    items[1]->trigger();
    EXPECT_EQ(opened, QStringList { "event-b" });

    // An answer without sources has no menu.
    row.update(assistant("Nothing cited."), std::nullopt, 0);
    EXPECT_EQ(row.sourcesButton(), nullptr);
    EXPECT_EQ(row.workLine(), nullptr);
}

TEST(ChatMessageRow, CopyTakesTheMarkdownSource)
{
    ChatMessageRow row(assistant("Use **bold** and `code` [here](https://example.com)"), std::nullopt, 0);
    row.copyText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Use **bold** and `code` [here](https://example.com)");
    // Broken markup still shows, as plain text.
    row.update(assistant("An *unclosed emphasis and a [broken](link"), std::nullopt, 0);
    EXPECT_EQ(row.textView()->accessibleName(), "An *unclosed emphasis and a [broken](link");
}

TEST(ChatNotice, ActionAndWashFollowTheFields)
{
    int performed = 0;
    ChatNotice notice("exclamationmark.circle", "It failed.", Theme::amber(), ChatNotice::Action { "Retry", [&] { ++performed; } });
    ASSERT_NE(notice.actionButton(), nullptr);
    notice.actionButton()->click();
    EXPECT_EQ(performed, 1);
    EXPECT_TRUE(notice.hasBackground());

    notice.update("exclamationmark.circle", "Still failing.", Theme::muted(), std::nullopt);
    EXPECT_EQ(notice.actionButton(), nullptr);
    EXPECT_FALSE(notice.hasBackground());
    EXPECT_EQ(notice.textLabel()->palette().color(QPalette::WindowText), Theme::muted());
    EXPECT_TRUE(notice.textLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

} // namespace
