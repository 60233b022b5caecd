#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace zorvik {

/// Display names of the stored key codes.
namespace KeyNames {

using CharacterFunction = std::function<std::optional<QString>(std::uint16_t)>;

/// Never empty: "Space", a key symbol, "F1"…"F20", the typed character
/// upper-cased, else "#" and the code.
QString name(std::uint16_t keyCode, const CharacterFunction& character = {});

/// The text the key types without modifiers in the current keyboard layout
/// (its first, usually Latin, group), or nothing.
std::optional<QString> character(std::uint16_t keyCode);

} // namespace KeyNames

} // namespace zorvik
