#pragma once

#include "Keys/CarbonHotKey.h"
#include "Keys/KeyCombination.h"

#include <QSet>

#include <cstdint>
#include <functional>
#include <memory>

namespace zorvik {

/// The desktop's system-wide keyboard: exclusive key grabs and a watch of the
/// modifier keys alone. Everything runs on the main thread, callbacks too.
class GlobalShortcuts {
public:
    enum class GrabResult { grabbed, usedByAnotherApp, unavailable };

    virtual ~GlobalShortcuts() = default;

    /// False when no keyboard can be reached at all (no display).
    virtual bool isAvailable() const = 0;

    /// Grabs `combination` for the whole session under `id`; `onPress` runs for
    /// each press. A combination another client holds is usedByAnotherApp.
    virtual GrabResult grab(std::uint32_t id, const KeyCombination& combination, std::function<void()> onPress) = 0;
    /// Releases the grab of `id`; unknown ids are ignored.
    virtual void ungrab(std::uint32_t id) = 0;

    /// Watches the modifier keys only and reports the modifier flags word (one
    /// device-independent bit per modifier, one bit per left and right key) at
    /// every change. Returns a token, or 0 when no watch could be made. No other
    /// key is looked at, kept or reported.
    virtual int watchModifiers(std::function<void(std::uint64_t flags)> onFlags) = 0;
    virtual void stopWatchingModifiers(int token) = 0;

    /// The system's own enabled shortcuts, as key code and modifier mask; empty
    /// when the desktop keeps none that can be read.
    virtual QSet<CarbonHotKey> systemShortcuts() const = 0;

    /// The session's keyboard (the X11 implementation), created on first use.
    static GlobalShortcuts& shared();
};

} // namespace zorvik
