#pragma once

#include "Keys/ShortcutModifier.h"

#include <cstdint>

namespace zorvik {

/// Recognises a press of both keys of one modifier from modifier flag words:
/// both keys down after both were up, with no other modifier (or Fn) held.
struct ModifierPairDetector {
    ShortcutModifier modifier = ShortcutModifier::option;
    bool armed = true;

    /// Feeds one flags word; true when it completes a press.
    bool feed(std::uint64_t flags);
};

} // namespace zorvik
