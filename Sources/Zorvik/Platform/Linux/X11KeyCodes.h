#pragma once

#include <cstdint>
#include <optional>

namespace zorvik::x11 {

/// Stored key codes are positional codes of a US keyboard (0 is the A key, 53
/// Escape, 55 the left Ctrl key). These map them to X11 key codes (the kernel's
/// input codes plus 8) and back; keys without a counterpart give nothing.
std::optional<std::uint8_t> keyCodeForStored(std::uint16_t storedKeyCode);
std::optional<std::uint16_t> storedKeyCode(std::uint8_t x11KeyCode);

} // namespace zorvik::x11
