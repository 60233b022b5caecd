// The shortcut recorder fed with synthesized key and mouse events of a real window.
#include "KitTestSupport.h"

#include "Settings/AppshotShortcutRecorder.h"

#include "Keys/ShortcutModifier.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

// X11 key codes and symbols of a standard keyboard.
constexpr quint32 escapeCode = 9, aCode = 38, altLeftCode = 64, altRightCode = 108, shiftLeftCode = 50,
                  controlLeftCode = 37;
constexpr quint32 altLeftSym = 0xffe9, altRightSym = 0xffea, shiftLeftSym = 0xffe1, controlLeftSym = 0xffe3;

class RecorderTest : public ::testing::Test {
protected:
    RecorderTest()
    {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton("shortcut");
        button->setObjectName(AppshotShortcutRecorder::controlIdentifier);
        other = new QPushButton("other");
        layout->addWidget(button);
        layout->addWidget(other);
        window.resize(200, 120);
        test::showActive(window);
        recorder.onOutcome = [this](const ShortcutRecording::Outcome& outcome) { outcomes.append(outcome); };
        recorder.start(&window);
    }

    // Sends one key event to the focus widget of the window, as the platform would.
    bool key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, quint32 code, quint32 sym,
             bool repeat = false)
    {
        QKeyEvent event(type, qtKey, modifiers, code, sym, 0, QString(), repeat);
        QApplication::sendEvent(other, &event);
        return event.isAccepted();
    }
    void press(int qtKey, Qt::KeyboardModifiers modifiers, quint32 code, quint32 sym = 0, bool repeat = false)
    {
        key(QEvent::KeyPress, qtKey, modifiers, code, sym, repeat);
    }
    void release(int qtKey, Qt::KeyboardModifiers modifiers, quint32 code, quint32 sym = 0)
    {
        key(QEvent::KeyRelease, qtKey, modifiers, code, sym);
    }

    QWidget window;
    QPushButton* button = nullptr;
    QPushButton* other = nullptr;
    AppshotShortcutRecorder recorder;
    QList<ShortcutRecording::Outcome> outcomes;
};

bool isCancelled(const ShortcutRecording::Outcome& outcome)
{
    return std::holds_alternative<ShortcutRecording::Cancelled>(outcome);
}

} // namespace

TEST_F(RecorderTest, EscapeAloneCancelsAndWithShiftIsRejected)
{
    press(Qt::Key_Escape, Qt::NoModifier, escapeCode);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(isCancelled(outcomes[0]));
    press(Qt::Key_Escape, Qt::ShiftModifier, escapeCode);
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(std::get<AppshotShortcutProblem>(outcomes[1]), AppshotShortcutProblem(AppshotShortcutProblem::typesText));
    EXPECT_TRUE(recorder.isRecording()); // only the owner stops it
}

TEST_F(RecorderTest, AKeyWithCtrlIsRecordedOnceEvenWhenItRepeats)
{
    press(Qt::Key_Control, Qt::ControlModifier, controlLeftCode, controlLeftSym);
    EXPECT_TRUE(outcomes.isEmpty()); // a modifier alone reports nothing
    press(Qt::Key_A, Qt::ControlModifier, aCode);
    press(Qt::Key_A, Qt::ControlModifier, aCode, 0, true);
    press(Qt::Key_A, Qt::ControlModifier, aCode, 0, true);
    ASSERT_EQ(outcomes.size(), 1);
    const AppshotShortcut shortcut = std::get<AppshotShortcut>(outcomes[0]);
    ASSERT_FALSE(shortcut.isModifierPair());
    EXPECT_TRUE(shortcut.combination().contains(ShortcutModifier::command));
    EXPECT_EQ(shortcut.combination().keyCode(), 0); // the stored code of the A key
}

TEST_F(RecorderTest, BothAltKeysRecordThePairUnlessShiftIsHeld)
{
    press(Qt::Key_Alt, Qt::AltModifier, altLeftCode, altLeftSym);
    press(Qt::Key_Alt, Qt::AltModifier, altRightCode, altRightSym);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(std::get<AppshotShortcut>(outcomes[0]), AppshotShortcut::modifierPair(ShortcutModifier::option));
    release(Qt::Key_Alt, Qt::AltModifier, altRightCode, altRightSym);
    release(Qt::Key_Alt, Qt::NoModifier, altLeftCode, altLeftSym);

    press(Qt::Key_Shift, Qt::ShiftModifier, shiftLeftCode, shiftLeftSym);
    press(Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier, altLeftCode, altLeftSym);
    press(Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier, altRightCode, altRightSym);
    EXPECT_EQ(outcomes.size(), 1);
}

TEST_F(RecorderTest, ClicksCancelExceptOnTheShortcutButton)
{
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(outcomes.isEmpty());
    int clicked = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++clicked; });
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(isCancelled(outcomes[0]));
    EXPECT_EQ(clicked, 1); // the click still reaches what was clicked
}

TEST_F(RecorderTest, OtherWindowsPassAndDeactivationCancels)
{
    QWidget second;
    second.resize(100, 100);
    second.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, escapeCode, 0, 0);
    QApplication::sendEvent(&second, &escape);
    EXPECT_TRUE(outcomes.isEmpty());

    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(isCancelled(outcomes[0]));

    recorder.stop();
    recorder.stop();
    press(Qt::Key_Escape, Qt::NoModifier, escapeCode);
    EXPECT_EQ(outcomes.size(), 1);
    recorder.start(&window);
    recorder.start(&window);
    press(Qt::Key_Escape, Qt::NoModifier, escapeCode);
    EXPECT_EQ(outcomes.size(), 2);
}
