#pragma once

#include <QStringView>

#include <memory>

namespace zorvik {

/// Walks the extended grapheme clusters (user-perceived characters) of a text
/// by UTF-16 offsets, forwards and backwards, without copying the text.
/// The text must outlive the cursor. Not thread-safe; make one per use.
class GraphemeCursor {
public:
    explicit GraphemeCursor(QStringView text);
    ~GraphemeCursor();
    GraphemeCursor(const GraphemeCursor&) = delete;
    GraphemeCursor& operator=(const GraphemeCursor&) = delete;

    QStringView text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

    /// The first cluster boundary after `offset`, or size() when `offset` is at or past the end.
    qsizetype next(qsizetype offset);
    /// The last cluster boundary before `offset`, or 0 when `offset` is at or before the start.
    qsizetype previous(qsizetype offset);
    /// Moves `count` clusters forwards from `offset`; stops at the end. `moved` receives the clusters passed.
    qsizetype advance(qsizetype offset, qsizetype count, qsizetype* moved = nullptr);
    /// Moves `count` clusters backwards from `offset`; stops at the start.
    qsizetype retreat(qsizetype offset, qsizetype count, qsizetype* moved = nullptr);
    /// `offset` when it is a cluster boundary, else the start of the cluster that contains it.
    qsizetype floor(qsizetype offset);
    /// `offset` when it is a cluster boundary, else the end of the cluster that contains it.
    qsizetype ceiling(qsizetype offset);

private:
    QStringView m_text;
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace zorvik
