#pragma once

#include <QtGlobal>

namespace zorvik {

/// The budget of one read of a window's text: the most characters (grapheme
/// clusters) a snapshot keeps and the most accessibility elements a read visits.
struct ContentLimits {
    qint64 characters = 0;
    qint64 nodes = 0;

    /// Background capture after a window has settled.
    static const ContentLimits automatic;
    /// Capture of an appshot.
    static const ContentLimits appshot;

    friend bool operator==(const ContentLimits&, const ContentLimits&) = default;
};

inline constexpr ContentLimits ContentLimits::automatic { 6000, 300 };
inline constexpr ContentLimits ContentLimits::appshot { 10000, 2000 };

} // namespace zorvik
