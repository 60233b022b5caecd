#pragma once

#include <QtGlobal>

namespace zorvik {

/// A stretch of text in UTF-16 code units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    /// True when the two ranges share at least one code unit.
    bool intersects(const TextRange& other) const
    {
        return location < other.end() && other.location < end();
    }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace zorvik
