#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace zorvik {

/// One of the four modifiers a shortcut can use. The stored names and the flag
/// words keep the classic layout of modifier flags (a device-independent bit per
/// modifier, a device-dependent bit per physical key); on Linux `command` is the
/// Ctrl key, `control` the Super key, `option` Alt and `shift` Shift.
enum class ShortcutModifier { control, option, shift, command };

namespace ShortcutModifiers {

inline constexpr std::array<ShortcutModifier, 4> allCases {
    ShortcutModifier::control, ShortcutModifier::option, ShortcutModifier::shift, ShortcutModifier::command
};

/// Flag bits of the modifier flags word.
inline constexpr std::uint64_t capsLockFlag = 0x10000;
inline constexpr std::uint64_t functionFlag = 0x800000;

QString rawValue(ShortcutModifier modifier);
std::optional<ShortcutModifier> fromRawValue(const QString& rawValue);

/// The keycap shown for the modifier: "Ctrl", "Super", "Alt", "Shift".
QString keycap(ShortcutModifier modifier);

std::uint64_t eventFlag(ShortcutModifier modifier);
std::uint32_t carbonMask(ShortcutModifier modifier);
std::uint64_t leftKeyBit(ShortcutModifier modifier);
std::uint64_t rightKeyBit(ShortcutModifier modifier);
/// Flags that, held at the moment both keys go down, make a pair press not count.
std::uint64_t blockingFlags(ShortcutModifier modifier);

} // namespace ShortcutModifiers

} // namespace zorvik
