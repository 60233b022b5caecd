#pragma once

#include <QHash>

#include <cstdint>

namespace zorvik {

/// A system shortcut as a key code and a modifier mask (Ctrl 256, Shift 512,
/// Alt 2048, Super 4096), the form the shortcut rules compare against.
struct CarbonHotKey {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    bool operator==(const CarbonHotKey& other) const = default;
};

inline size_t qHash(const CarbonHotKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.keyCode, key.modifiers);
}

} // namespace zorvik
