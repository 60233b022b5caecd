#include "FoldedText.h"

#include "GraphemeCursor.h"
#include "SearchQuery.h"

#include <algorithm>

namespace zorvik {

FoldedText::FoldedText(const QString& text) : m_original(text)
{
    m_folded.reserve(text.size());
    m_foldedStarts.reserve(text.size());
    m_clusters.reserve(text.size());
    std::optional<GraphemeCursor> cursor;
    const qsizetype size = m_original.size();
    qsizetype offset = 0;
    while (offset < size) {
        const char16_t c = m_original.at(offset).unicode();
        const char16_t after = offset + 1 < size ? m_original.at(offset + 1).unicode() : 0;
        // An ASCII character followed by ASCII (or the end) is a cluster of its
        // own, except CR before LF; its fold is its lower case.
        if (c < 0x80 && after < 0x80 && !(c == u'\r' && after == u'\n')) {
            m_foldedStarts.append(m_folded.size());
            m_clusters.append({ offset, offset + 1 });
            m_folded += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
            ++offset;
            continue;
        }
        if (!cursor)
            cursor.emplace(m_original);
        const qsizetype next = cursor->next(offset);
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
