#include "Chat/ChatComposer.h"
#include "KitTestSupport.h"
#include "L10n.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

/// A composer bound to a draft like the chat page binds it to the session.
class ComposerTest : public test::MotionFixture {
protected:
    // Declared before the window, which goes first and may still report a focus change.
    ChatComposer::State state;
    int submits = 0;
    int stops = 0;
    QString submittedDraft;
    QWidget window;
    ChatComposer* composer = nullptr;

    void SetUp() override
    {
        test::MotionFixture::SetUp();
        Motion::setReduceMotionOverride(true);
        window.resize(400, 120);
        composer = new ChatComposer(&window);
        composer->setGeometry(0, 0, 400, 40);
        composer->onTextChange = [this](const QString& text) { state.text = text; };
        composer->onSubmit = [this] {
            ++submits;
            submittedDraft = state.text;
        };
        composer->onStop = [this] { ++stops; };
        composer->update(state);
        test::showActive(window);
        composer->editor().setFocus();
    }
    void apply() { composer->update(state); }
    void type(const QString& text) { QTest::keyClicks(&composer->editor(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&composer->editor(), key, modifiers);
    }
};

TEST_F(ComposerTest, ReturnSubmitsAndModifiedReturnBreaksTheLine)
{
    type("hello");
    press(Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(submittedDraft, "hello");

    for (const Qt::KeyboardModifier modifier :
         { Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier }) {
        state.text = "line";
        apply();
        composer->editor().moveCursor(QTextCursor::End);
        press(Qt::Key_Return, modifier);
        EXPECT_EQ(state.text, "line\n") << modifier;
    }
    EXPECT_EQ(submits, 1);
    // The keypad's Enter sends too.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submits, 2);
}

TEST_F(ComposerTest, AnInputMethodCompositionBlocksSubmit)
{
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(&composer->editor(), &preedit);
    ASSERT_TRUE(composer->editor().hasMarkedText());
    press(Qt::Key_Return);
    EXPECT_EQ(submits, 0);
    EXPECT_FALSE(composer->editor().hasMarkedText());
    EXPECT_EQ(state.text, "ni"); // confirmed as typed, no line break

    QApplication::sendEvent(&composer->editor(), &preedit);
    // The host's text is not forced onto the editor while composing.
    state.text = "other";
    apply();
    EXPECT_TRUE(composer->editor().hasMarkedText());

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("你"));
    QApplication::sendEvent(&composer->editor(), &commit);
    EXPECT_FALSE(composer->editor().hasMarkedText());
    EXPECT_EQ(state.text, QString::fromUtf8("ni你"));
    press(Qt::Key_Return);
    EXPECT_EQ(submits, 1);
}

TEST_F(ComposerTest, BlankDraftsCannotBeSentAndRunningTurnsSendIntoStop)
{
    type("  ");
    EXPECT_FALSE(composer->placeholder().isVisible());
    EXPECT_FALSE(composer->sendButton().isEnabled());
    press(Qt::Key_Return);
    EXPECT_EQ(submits, 0);

    state.isRunning = true;
    state.text.clear();
    apply();
    EXPECT_TRUE(composer->placeholder().isVisible());
    EXPECT_EQ(composer->sendButton().symbol(), "stop.circle.fill");
    EXPECT_TRUE(composer->sendButton().isEnabled());
    composer->sendButton().click();
    EXPECT_EQ(stops, 1);
    type("x");
    press(Qt::Key_Return);
    EXPECT_EQ(submits, 0);
    EXPECT_EQ(state.text, "x"); // Return while running inserts nothing

    state.isRunning = false;
    apply();
    EXPECT_EQ(composer->sendButton().symbol(), "arrow.up.circle.fill");
    EXPECT_EQ(composer->sendButton().accessibleName(), L10n::tr("Send message"));
}

TEST_F(ComposerTest, ClearingFromTheHostEmptiesTheUndoHistory)
{
    type("draft");
    state.text.clear();
    apply();
    EXPECT_TRUE(composer->editor().toPlainText().isEmpty());
    EXPECT_FALSE(composer->editor().document()->isUndoAvailable());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(composer->editor().toPlainText().isEmpty());
}

TEST_F(ComposerTest, GrowsFromOneToThreeLines)
{
    const qreal line = QFontMetricsF(composer->editor().font()).lineSpacing();
    auto heightFor = [&](const QString& text) {
        state.text = text;
        apply();
        return composer->composerHeight(400);
    };
    EXPECT_EQ(heightFor("one"), int(std::ceil(std::max(line + 20, 40.0))));
    EXPECT_EQ(heightFor("one\ntwo"), int(std::ceil(std::max(2 * line + 20, 40.0))));
    const int three = heightFor("one\ntwo\nthree");
    EXPECT_EQ(three, int(std::ceil(3 * line + 20)));
    EXPECT_EQ(heightFor("one\ntwo\nthree\nfour\nfive"), three);
    EXPECT_GE(heightFor(""), 40);
}

TEST_F(ComposerTest, ShowsExactlyThreeLinesAndScrollsTheRest)
{
    QPlainTextEdit& editor = composer->editor();
    // The pitch of the editor's own lines, read from where it puts the caret.
    const auto lineTop = [&](int block) {
        QTextCursor cursor(editor.document()->findBlockByNumber(block));
        editor.setTextCursor(cursor);
        return editor.cursorRect().top();
    };
    for (const int lines : { 3, 4, 7 }) {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(QString("line %1").arg(i + 1));
        state.text = text.join('\n');
        apply();
        composer->resize(400, composer->composerHeight(400));
        editor.moveCursor(QTextCursor::Start);
        const int first = lineTop(0);
        const int pitch = lineTop(1) - first;
        ASSERT_GT(pitch, 0);
        EXPECT_EQ(first, 0) << lines << " lines: the first line starts at the top of the text area";
        EXPECT_GE(editor.viewport()->height(), 3 * pitch) << lines << " lines";
        if (lines > 3) {
            // No part of a fourth line shows; the caret at the end scrolls the last one in whole.
            EXPECT_EQ(editor.viewport()->height(), 3 * pitch) << lines << " lines";
            editor.moveCursor(QTextCursor::End);
            EXPECT_GT(editor.verticalScrollBar()->value(), 0) << lines << " lines";
            EXPECT_GE(editor.cursorRect().top(), 2 * pitch) << lines << " lines";
            EXPECT_LE(editor.cursorRect().bottom(), editor.viewport()->height()) << lines << " lines";
        }
    }
}

TEST_F(ComposerTest, FocusFollowsTheHostAndTheWidgetsToggleMovesTheText)
{
    composer->editor().clearFocus();
    state.isFocused = true;
    state.focusRevision = 1;
    apply();
    QApplication::processEvents();
    EXPECT_TRUE(composer->editor().hasFocus());

    state.isEnabled = false;
    apply();
    QApplication::processEvents();
    EXPECT_FALSE(composer->editor().hasFocus());

    state.isEnabled = true;
    state.showsWidgetToggle = true;
    apply();
    EXPECT_FALSE(composer->widgetsButton().isHidden());
    EXPECT_EQ(composer->editorLeading(), 42);
    EXPECT_EQ(composer->widgetsButton().accessibleName(), L10n::tr("Your widgets"));
    state.showsOverview = true;
    apply();
    EXPECT_EQ(composer->widgetsButton().symbol(), "bubble.left.and.bubble.right");
    state.showsWidgetToggle = false;
    apply();
    EXPECT_TRUE(composer->widgetsButton().isHidden());
    EXPECT_EQ(composer->editorLeading(), 10);
}

} // namespace
