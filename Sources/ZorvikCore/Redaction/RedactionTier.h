#pragma once

#include <QHashFunctions>
#include <QSet>

namespace zorvik {

/// How sure a detection rule is: the shape alone (certain), the words around
/// the value (contextual), or personal data (searched only on request).
enum class RedactionTier { certain, contextual, personal };

inline size_t qHash(RedactionTier tier, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tier), seed);
}

using RedactionTiers = QSet<RedactionTier>;

} // namespace zorvik
