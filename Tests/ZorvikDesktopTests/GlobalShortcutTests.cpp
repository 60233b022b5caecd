#include "DesktopSession.h"
#include "XClient.h"

#include "Recording/AppshotTrigger.h"
#include "Platform/Linux/X11GlobalShortcuts.h"
#include "Platform/Linux/X11KeyCodes.h"

#include <QTest>

using namespace zorvik;
using zorvik::test::XClient;

namespace {

// Stored codes: A, left/right Ctrl, left/right Alt, left Shift.
constexpr std::uint16_t keyA = 0, ctrlL = 55, altL = 58, altR = 61, shiftL = 56;
const KeyCombination ctrlAltA(keyA, { ShortcutModifier::command, ShortcutModifier::option });

/// Lets the shortcut's connection deliver what the server sent.
void settle(int ms = 150) { QTest::qWait(ms); }

void activate(AppshotTrigger& trigger, const KeyCombination& combination)
{
    trigger.setShortcut(AppshotShortcut::keys(combination));
    trigger.activate();
    ASSERT_FALSE(trigger.problem());
}

} // namespace

TEST(GlobalShortcuts, AGrabbedCombinationFiresOncePerPressOutsideTheDebounce)
{
    ZORVIK_REQUIRE_DESKTOP();
    X11GlobalShortcuts keyboard;
    ASSERT_TRUE(keyboard.isAvailable());
    AppshotTrigger trigger(keyboard);
    int fired = 0;
    trigger.onTrigger = [&] { ++fired; };
    ASSERT_NO_FATAL_FAILURE(activate(trigger, ctrlAltA));

    XClient typist;
    typist.tap({ ctrlL, altL }, keyA);
    settle();
    EXPECT_EQ(fired, 1);

    // Two presses 0.1 s apart fire once; 0.25 s apart twice.
    typist.tap({ ctrlL, altL }, keyA);
    QTest::qWait(100);
    typist.tap({ ctrlL, altL }, keyA);
    settle();
    EXPECT_EQ(fired, 2);
    QTest::qWait(250);
    typist.tap({ ctrlL, altL }, keyA);
    settle();
    EXPECT_EQ(fired, 3);

    // Without one of its modifiers the combination is not ours.
    QTest::qWait(250);
    typist.tap({ ctrlL }, keyA);
    settle();
    EXPECT_EQ(fired, 3);

    // Released after deactivation: another client can take it now.
    trigger.deactivate();
    EXPECT_TRUE(XClient().grab(ctrlAltA));
}

TEST(GlobalShortcuts, ACombinationHeldDownFiresOnceThoughTheKeyRepeats)
{
    ZORVIK_REQUIRE_DESKTOP();
    X11GlobalShortcuts keyboard;
    ASSERT_TRUE(keyboard.isAvailable());
    AppshotTrigger trigger(keyboard);
    int fired = 0;
    trigger.onTrigger = [&] { ++fired; };
    ASSERT_NO_FATAL_FAILURE(activate(trigger, ctrlAltA));

    // The server repeats a key held down after its delay (0.66 s unless set
    // otherwise), 25 times a second: well past the trigger's debounce.
    XClient typist;
    typist.key(ctrlL, true);
    typist.key(altL, true);
    typist.key(keyA, true);
    QTest::qWait(1500);
    typist.key(keyA, false);
    typist.key(altL, false);
    typist.key(ctrlL, false);
    settle();
    EXPECT_EQ(fired, 1);

    // A new press after the release fires again.
    QTest::qWait(250);
    typist.tap({ ctrlL, altL }, keyA);
    settle();
    EXPECT_EQ(fired, 2);
}

TEST(GlobalShortcuts, ACombinationHeldByAnotherClientIsUsedByAnotherApp)
{
    ZORVIK_REQUIRE_DESKTOP();
    XClient holder;
    const KeyCombination combination(11, { ShortcutModifier::command, ShortcutModifier::shift }); // Ctrl+Shift+B
    ASSERT_TRUE(holder.grab(combination));

    X11GlobalShortcuts keyboard;
    const auto problem = SystemHotKey::check(keyboard, combination);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind(), AppshotShortcutProblem::usedByAnotherApp);

    AppshotTrigger trigger(keyboard);
    trigger.setShortcut(AppshotShortcut::keys(combination));
    trigger.activate();
    ASSERT_TRUE(trigger.problem());
    EXPECT_EQ(trigger.problem()->kind(), AppshotShortcutProblem::usedByAnotherApp);
    EXPECT_FALSE(trigger.isInstalled());
}

TEST(GlobalShortcuts, BothAltKeysFireOnceAndNotWithShiftHeld)
{
    ZORVIK_REQUIRE_DESKTOP();
    X11GlobalShortcuts keyboard;
    AppshotTrigger trigger(keyboard);
    int fired = 0;
    trigger.onTrigger = [&] { ++fired; };
    trigger.activate(); // the default shortcut: both Alt keys
    ASSERT_TRUE(trigger.isInstalled());

    XClient typist;
    typist.key(altL, true);
    typist.key(altR, true);
    settle();
    EXPECT_EQ(fired, 1);
    // Releasing one and pressing it again while the other stays down does not fire again.
    typist.key(altR, false);
    typist.key(altR, true);
    settle();
    EXPECT_EQ(fired, 1);
    typist.key(altR, false);
    typist.key(altL, false);
    settle();

    QTest::qWait(250);
    typist.key(shiftL, true);
    typist.key(altL, true);
    typist.key(altR, true);
    typist.key(altR, false);
    typist.key(altL, false);
    typist.key(shiftL, false);
    settle();
    EXPECT_EQ(fired, 1);

    // Once the watch is gone, nothing fires.
    trigger.deactivate();
    typist.key(altL, true);
    typist.key(altR, true);
    typist.key(altR, false);
    typist.key(altL, false);
    settle();
    EXPECT_EQ(fired, 1);
}
