#include "Recording/AppshotShortcut.h"
#include "Recording/AppshotShortcutRules.h"
#include "Recording/KeyNames.h"
#include "Recording/ModifierPairDetector.h"
#include "Recording/ShortcutRecording.h"
#include "Platform/Linux/X11KeyCodes.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {
using M = ShortcutModifier;

// Flag words as the modifier watch reports them.
constexpr std::uint64_t altL = 0x80000 | 0x20, altR = 0x80000 | 0x40, altBoth = 0x80000 | 0x20 | 0x40;
constexpr std::uint64_t shiftL = 0x20000 | 0x2, shiftBoth = 0x20000 | 0x2 | 0x4;
constexpr std::uint64_t ctrlFlag = 0x100000, superFlag = 0x40000, altFlag = 0x80000, shiftFlag = 0x20000;
constexpr std::uint64_t capsLock = 0x10000;

std::optional<QString> usLayout(std::uint16_t keyCode)
{
    static const QHash<std::uint16_t, QString> keys { { 0, QStringLiteral("a") }, { 11, QStringLiteral("b") },
                                                      { 12, QStringLiteral("q") }, { 8, QStringLiteral("c") },
                                                      { 43, QStringLiteral(",") } };
    if (keys.contains(keyCode))
        return keys.value(keyCode);
    return std::nullopt;
}
} // namespace

TEST(AppshotShortcut, StoredFormsParseAndWriteBackCanonically)
{
    const struct {
        const char* text;
        const char* stored; // nullptr: refused
    } cases[] = {
        { "pair:option", "pair:option" },
        { "pair:command", "pair:command" },
        { "keys:control,option:0", "keys:control,option:0" },
        { "keys:shift,command:12", "keys:shift,command:12" },
        { "keys:command,shift:12", "keys:shift,command:12" },
        { "keys:,command,,:1", "keys:command:1" },
        { "keys:command:127", "keys:command:127" },
        { "keys::12", nullptr },
        { "keys:shift:12", nullptr },
        { "keys:command,command:12", nullptr },
        { "keys:command:55", nullptr },
        { "keys:command:57", nullptr },
        { "keys:command:200", nullptr },
        { "keys:command:128", nullptr },
        { "keys:command:", nullptr },
        { "keys:command:+1", nullptr },
        { "keys:command:70000", nullptr },
        { "keys:command,fn:1", nullptr },
        { "pair:fn", nullptr },
        { "pair:option:1", nullptr },
        { "pair", nullptr },
        { "Keys:command:1", nullptr },
        { "", nullptr },
    };
    for (const auto& item : cases) {
        const auto parsed = AppshotShortcut::fromRawValue(QString::fromLatin1(item.text));
        if (!item.stored) {
            EXPECT_FALSE(parsed) << item.text;
            continue;
        }
        ASSERT_TRUE(parsed) << item.text;
        EXPECT_EQ(parsed->rawValue(), QString::fromLatin1(item.stored)) << item.text;
        EXPECT_EQ(AppshotShortcut::fromRawValue(parsed->rawValue()), parsed) << item.text;
    }
    EXPECT_EQ(AppshotShortcut::defaultShortcut().rawValue(), QStringLiteral("pair:option"));
}

TEST(AppshotShortcut, KeycapsAndSpokenTextUseLinuxWords)
{
    const auto name = [](std::uint16_t code) { return KeyNames::name(code, usLayout); };
    const auto keys = AppshotShortcut::keys(KeyCombination(0, { M::option, M::control }));
    EXPECT_EQ(keys.keycaps(name), (QStringList { "Super", "Alt", "A" }));
    EXPECT_EQ(keys.spokenText(name), QStringLiteral("Super+Alt+A"));
    const auto pair = AppshotShortcut::modifierPair(M::option);
    EXPECT_EQ(pair.keycaps(), (QStringList { "Alt", "Alt" }));
    EXPECT_EQ(pair.spokenText(), QStringLiteral("both Alt keys"));
}

TEST(KeyNames, NamesEveryKeyCode)
{
    const struct {
        std::uint16_t code;
        const char* name;
    } cases[] = {
        { 49, "Space" }, { 36, "\u21A9" }, { 53, "\u238B" }, { 114, "Help" }, { 126, "\u2191" },
        { 122, "F1" },   { 120, "F2" },    { 90, "F20" },    { 0, "A" },      { 43, "," },
        { 93, "#93" },
    };
    for (const auto& item : cases)
        EXPECT_EQ(KeyNames::name(item.code, usLayout), QString::fromUtf8(item.name)) << item.code;
}

TEST(AppshotShortcutRules, RefusesTypingCommonAndSystemShortcuts)
{
    const QSet<CarbonHotKey> system { { 12, 256 | 512 | 2048 } }; // Ctrl+Shift+Alt+Q
    using P = AppshotShortcutProblem;
    const struct {
        KeyCombination combination;
        std::optional<P::Case> problem;
    } cases[] = {
        { KeyCombination(0, { M::option }), P::typesText },
        { KeyCombination(0, { M::shift, M::option }), P::typesText },
        { KeyCombination(49, { M::command }), P::usedByApps },
        { KeyCombination(48, { M::command }), P::usedByApps },
        { KeyCombination(12, { M::command }), P::usedByApps },
        { KeyCombination(43, { M::command }), P::usedByApps },
        { KeyCombination(11, { M::command }), std::nullopt },
        { KeyCombination(12, { M::command, M::shift }), std::nullopt },
        { KeyCombination(0, { M::control }), P::usedByApps },
        { KeyCombination(8, { M::control }), P::usedByApps },
        { KeyCombination(11, { M::control }), std::nullopt },
        { KeyCombination(12, { M::command, M::shift, M::option }), P::usedBySystem },
        { KeyCombination(12, { M::command, M::option }), std::nullopt },
        { KeyCombination(12, { M::command, M::shift, M::option, M::control }), std::nullopt },
    };
    for (const auto& item : cases) {
        const auto problem = AppshotShortcutRules::problem(item.combination, system, usLayout);
        EXPECT_EQ(problem ? std::optional<P::Case>(problem->kind()) : std::nullopt, item.problem)
            << AppshotShortcut::keys(item.combination).rawValue().toStdString();
    }
}

TEST(ModifierPairDetector, FiresOnceForBothKeysAndNotWithOtherModifiersHeld)
{
    const struct {
        const char* name;
        std::vector<std::uint64_t> flags;
        int presses;
    } cases[] = {
        { "left then right", { altL, altBoth }, 1 },
        { "right then left", { altR, altBoth }, 1 },
        { "one released and pressed again", { altL, altBoth, altL, altBoth }, 1 },
        { "both released re-arms", { altL, altBoth, altL, 0, altR, altBoth }, 2 },
        { "caps lock does not matter", { altL | capsLock, altBoth | capsLock }, 1 },
        { "shift held", { shiftL, altL | shiftL, altBoth | shiftL }, 0 },
        { "ctrl held", { ctrlFlag | 0x8, altBoth | ctrlFlag | 0x8 }, 0 },
        { "super held", { superFlag | 0x1, altBoth | superFlag | 0x1 }, 0 },
        { "stays disarmed after a blocked press", { altBoth | shiftL, altBoth }, 0 },
        { "blocked press then both released", { altBoth | shiftL, altL, 0, altBoth }, 1 },
    };
    for (const auto& item : cases) {
        ModifierPairDetector detector { M::option, true };
        int presses = 0;
        for (std::uint64_t flags : item.flags)
            presses += detector.feed(flags) ? 1 : 0;
        EXPECT_EQ(presses, item.presses) << item.name;
    }
}

TEST(ShortcutRecording, RecordsRejectsAndCancels)
{
    using Outcome = ShortcutRecording::Outcome;
    ShortcutRecording recording;
    EXPECT_EQ(recording.keyDown(53, 0, false), Outcome(ShortcutRecording::Cancelled {}));
    EXPECT_EQ(recording.keyDown(53, capsLock, false), Outcome(ShortcutRecording::Cancelled {}));
    EXPECT_EQ(recording.keyDown(53, shiftFlag, false),
              Outcome(AppshotShortcutProblem(AppshotShortcutProblem::typesText)));
    EXPECT_EQ(recording.keyDown(53, ctrlFlag, false),
              Outcome(AppshotShortcut::keys(KeyCombination(53, { M::command }))));
    EXPECT_EQ(recording.keyDown(0, altFlag, false),
              Outcome(AppshotShortcutProblem(AppshotShortcutProblem::typesText)));
    EXPECT_EQ(recording.keyDown(0, superFlag | altFlag, false),
              Outcome(AppshotShortcut::keys(KeyCombination(0, { M::control, M::option }))));
    EXPECT_EQ(recording.keyDown(0, superFlag | altFlag, true), std::nullopt);
    EXPECT_EQ(recording.keyDown(58, altFlag, false), std::nullopt);

    EXPECT_EQ(recording.flagsChanged(shiftL), std::nullopt);
    EXPECT_EQ(recording.flagsChanged(shiftBoth), Outcome(AppshotShortcut::modifierPair(M::shift)));
    EXPECT_EQ(recording.flagsChanged(0), std::nullopt);
    EXPECT_EQ(recording.flagsChanged(altL), std::nullopt);
    EXPECT_EQ(recording.flagsChanged(altBoth), Outcome(AppshotShortcut::modifierPair(M::option)));
    // Shift held while both Alt keys go down records nothing.
    ShortcutRecording shifted;
    EXPECT_EQ(shifted.flagsChanged(shiftL | altL), std::nullopt);
    EXPECT_EQ(shifted.flagsChanged(shiftL | altBoth), std::nullopt);
}

TEST(X11KeyCodes, EveryStoredCodeHasOneKeyAndBack)
{
    QSet<std::uint8_t> seen;
    for (std::uint16_t stored = 0; stored < 128; ++stored) {
        const auto x11 = x11::keyCodeForStored(stored);
        if (!x11)
            continue;
        EXPECT_FALSE(seen.contains(*x11)) << "two stored codes on X11 key " << int(*x11);
        seen.insert(*x11);
        EXPECT_EQ(x11::storedKeyCode(*x11), stored);
    }
    EXPECT_EQ(x11::keyCodeForStored(0), 38);  // A
    EXPECT_EQ(x11::keyCodeForStored(53), 9);  // Escape
    EXPECT_EQ(x11::keyCodeForStored(55), 37); // left Ctrl
    EXPECT_EQ(x11::keyCodeForStored(63), std::nullopt);
    EXPECT_GE(seen.size(), 110);
}
