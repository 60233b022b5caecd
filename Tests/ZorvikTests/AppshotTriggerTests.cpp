#include "Recording/AppshotTrigger.h"
#include "Recording/SystemHotKey.h"
#include "Fakes/FakeGlobalShortcuts.h"

#include <gtest/gtest.h>

using namespace zorvik;
using zorvik::test::FakeGlobalShortcuts;

namespace {
constexpr std::uint64_t altL = 0x80000 | 0x20, altBoth = 0x80000 | 0x20 | 0x40;
const AppshotShortcut ctrlAltA = AppshotShortcut::keys(KeyCombination(0, { ShortcutModifier::command, ShortcutModifier::option }));

struct AppshotTriggerTest : ::testing::Test {
    FakeGlobalShortcuts keyboard;
    std::shared_ptr<ManualClock> uptime = std::make_shared<ManualClock>(100.0);
    AppshotTrigger trigger { keyboard, uptime };
    int fired = 0;
    AppshotTriggerTest() { trigger.onTrigger = [this] { ++fired; }; }
};
} // namespace

TEST_F(AppshotTriggerTest, PressesWithinTheDebounceFireOnce)
{
    trigger.setShortcut(ctrlAltA);
    trigger.activate();
    ASSERT_EQ(keyboard.grabs.size(), 1);
    keyboard.pressGrabbed();
    uptime->advance(0.1);
    keyboard.pressGrabbed();
    EXPECT_EQ(fired, 1);
    uptime->advance(0.25);
    keyboard.pressGrabbed();
    EXPECT_EQ(fired, 2);
}

TEST_F(AppshotTriggerTest, ModifierPairWatchesOnlyWhileActiveAndNotSuspended)
{
    EXPECT_TRUE(keyboard.watchers.isEmpty());
    trigger.activate();
    ASSERT_EQ(keyboard.watchers.size(), 1);
    keyboard.flags(altL);
    keyboard.flags(altBoth);
    EXPECT_EQ(fired, 1);

    trigger.suspend();
    EXPECT_TRUE(keyboard.watchers.isEmpty());
    EXPECT_FALSE(trigger.isInstalled());
    // A new shortcut while suspended waits for resume.
    trigger.setShortcut(ctrlAltA);
    EXPECT_TRUE(keyboard.grabs.isEmpty());
    trigger.resume();
    EXPECT_EQ(keyboard.grabs.size(), 1);
    EXPECT_TRUE(keyboard.watchers.isEmpty());

    trigger.deactivate();
    EXPECT_TRUE(keyboard.grabs.isEmpty());
    trigger.resume();
    EXPECT_FALSE(trigger.isInstalled());
}

TEST_F(AppshotTriggerTest, ARefusedGrabIsKeptAsTheProblemUntilAnInstallSucceeds)
{
    keyboard.nextGrab = GlobalShortcuts::GrabResult::usedByAnotherApp;
    trigger.setShortcut(ctrlAltA);
    trigger.activate();
    ASSERT_TRUE(trigger.problem());
    EXPECT_EQ(trigger.problem()->kind(), AppshotShortcutProblem::usedByAnotherApp);
    EXPECT_TRUE(trigger.isActive());
    EXPECT_FALSE(trigger.isInstalled());

    // The same shortcut again changes nothing, the problem stays.
    const auto calls = keyboard.calls.size();
    trigger.setShortcut(AppshotShortcut::fromRawValue(ctrlAltA.rawValue()).value());
    EXPECT_EQ(keyboard.calls.size(), calls);
    EXPECT_TRUE(trigger.problem());

    // Suspending keeps the problem; a successful install clears it.
    trigger.suspend();
    EXPECT_TRUE(trigger.problem());
    keyboard.nextGrab = GlobalShortcuts::GrabResult::grabbed;
    trigger.resume();
    EXPECT_FALSE(trigger.problem());
    EXPECT_TRUE(trigger.isInstalled());

    keyboard.nextGrab = GlobalShortcuts::GrabResult::unavailable;
    trigger.setShortcut(AppshotShortcut::keys(KeyCombination(11, { ShortcutModifier::command })));
    ASSERT_TRUE(trigger.problem());
    EXPECT_EQ(trigger.problem()->kind(), AppshotShortcutProblem::unavailable);
    trigger.deactivate();
    EXPECT_FALSE(trigger.problem());
}

TEST_F(AppshotTriggerTest, ADroppedTriggerReleasesItsGrabAndStopsFiring)
{
    auto other = std::make_unique<AppshotTrigger>(keyboard, uptime);
    int otherFired = 0;
    other->onTrigger = [&] { ++otherFired; };
    other->setShortcut(ctrlAltA);
    other->activate();
    auto press = keyboard.grabs.begin().value();
    other.reset();
    EXPECT_TRUE(keyboard.grabs.isEmpty());
    press();
    EXPECT_EQ(otherFired, 0);
}

TEST(SystemHotKey, IdentifiersCountUpAndACheckLeavesNothingBehind)
{
    FakeGlobalShortcuts keyboard;
    const std::uint32_t before = SystemHotKey::lastID();
    EXPECT_EQ(SystemHotKey::check(keyboard, KeyCombination(0, { ShortcutModifier::command })), std::nullopt);
    EXPECT_TRUE(keyboard.grabs.isEmpty());
    EXPECT_EQ(SystemHotKey::lastID(), before + 1);

    keyboard.nextGrab = GlobalShortcuts::GrabResult::usedByAnotherApp;
    const auto problem = SystemHotKey::check(keyboard, KeyCombination(0, { ShortcutModifier::command }));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind(), AppshotShortcutProblem::usedByAnotherApp);
    EXPECT_EQ(SystemHotKey::lastID(), before + 2);

    // Without a keyboard nothing is tried and no identifier is used.
    keyboard.available = false;
    const auto missing = SystemHotKey::check(keyboard, KeyCombination(0, { ShortcutModifier::command }));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), AppshotShortcutProblem::unavailable);
    EXPECT_EQ(SystemHotKey::lastID(), before + 2);
}
