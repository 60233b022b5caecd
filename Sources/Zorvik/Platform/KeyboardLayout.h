#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace zorvik::platform {

/// The text the key with the stored positional code types without modifiers in
/// the current keyboard layout's first group, or nothing (no display, no such
/// key, a dead key or a non-Latin symbol without a character).
std::optional<QString> keyboardCharacter(std::uint16_t keyCode);

} // namespace zorvik::platform
