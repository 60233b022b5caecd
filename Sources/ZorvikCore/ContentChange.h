#pragma once

namespace zorvik {

/// How a newer captured text of a window relates to an older one.
enum class ContentChange {
    /// The same text, once status prefixes of lines are ignored.
    unchanged,
    /// Different, but nothing new to read: lines removed or moved, or only
    /// numbers, punctuation and spacing changed in a few lines.
    noNewText,
    /// New content worth recording.
    changed,
};

} // namespace zorvik
