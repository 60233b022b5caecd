#include "ModifierPairDetector.h"

namespace zorvik {

bool ModifierPairDetector::feed(std::uint64_t flags)
{
    const std::uint64_t both = ShortcutModifiers::leftKeyBit(modifier) | ShortcutModifiers::rightKeyBit(modifier);
    if ((flags & both) == 0) {
        armed = true;
        return false;
    }
    if ((flags & both) == both && armed) {
        armed = false;
        return (flags & ShortcutModifiers::blockingFlags(modifier)) == 0;
    }
    return false;
}

} // namespace zorvik
