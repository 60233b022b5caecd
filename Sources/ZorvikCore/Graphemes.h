#pragma once

#include <QString>

namespace zorvik {

/// Extended grapheme clusters (user-perceived characters), the unit of every
/// length limit on recorded text. Never use QString::size() for such a limit.
namespace Graphemes {

/// Number of clusters in `text`.
qsizetype count(const QString& text);
/// Counts clusters but stops once `limit` + 1 have been seen: cheap for "is it longer than".
qsizetype countUpTo(const QString& text, qsizetype limit);
/// True when `text` has more than `limit` clusters.
bool exceeds(const QString& text, qsizetype limit);
/// The first `limit` clusters of `text` (all of it when shorter).
QString prefix(const QString& text, qsizetype limit);
/// As above, and no longer than `maximumUnits` UTF-16 units: a cluster can be
/// any length (a letter with thousands of combining marks is one), so text
/// kept by a cluster limit alone is unbounded. Cut at a cluster boundary; a
/// first cluster longer than that gives nothing.
QString prefix(const QString& text, qsizetype limit, qsizetype maximumUnits);
/// The last `limit` clusters of `text`: cuts from the start.
QString suffix(const QString& text, qsizetype limit);
/// UTF-16 offset of the end of the first `clusters` clusters.
qsizetype offsetAfter(const QString& text, qsizetype clusters);
/// Removes white space and line breaks (Unicode White_Space) from both ends.
QString trimmed(const QString& text);
/// True when the text is empty after trimming.
bool isBlank(const QString& text);

} // namespace Graphemes
} // namespace zorvik
