#include "FoldedText.h"

#include "GraphemeCursor.h"
#include "SearchQuery.h"

#include <algorithm>

namespace zorvik {

FoldedText::FoldedText(const QString& text) : m_original(text)
{
    GraphemeCursor cursor(m_original);
    qsizetype offset = 0;
    while (offset < m_original.size()) {
        const qsizetype next = cursor.next(offset);
        const QString folded = SearchQuery::fold(m_original.mid(offset, next - offset));
        if (!folded.isEmpty()) {
            m_foldedStarts.append(m_folded.size());
            m_clusters.append({ offset, next });
            m_folded += folded;
        }
        offset = next;
    }
}

qsizetype FoldedText::clusterAtFolded(qsizetype offset) const
{
    // The last cluster whose folded form starts at or before `offset`.
    const auto it = std::upper_bound(m_foldedStarts.cbegin(), m_foldedStarts.cend(), offset);
    return qsizetype(it - m_foldedStarts.cbegin()) - 1;
}

std::optional<FoldedText::Range> FoldedText::find(const QString& term, qsizetype from) const
{
    if (term.isEmpty() || m_clusters.isEmpty())
        return std::nullopt;
    // The first cluster that starts at or after `from`.
    const auto first = std::lower_bound(m_clusters.cbegin(), m_clusters.cend(), from,
                                        [](const Range& r, qsizetype value) { return r.start < value; });
    if (first == m_clusters.cend())
        return std::nullopt;
    qsizetype searchFrom = m_foldedStarts.at(first - m_clusters.cbegin());
    while (true) {
        const qsizetype at = m_folded.indexOf(term, searchFrom);
        if (at < 0)
            return std::nullopt;
        const qsizetype startCluster = clusterAtFolded(at);
        const qsizetype endCluster = clusterAtFolded(at + term.size() - 1);
        if (startCluster >= 0 && endCluster >= startCluster
            && m_clusters.at(startCluster).start >= from)
            return Range{ m_clusters.at(startCluster).start, m_clusters.at(endCluster).end };
        searchFrom = at + 1;
    }
}

} // namespace zorvik
