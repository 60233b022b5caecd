#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// A text folded the way keyword search folds it (SearchQuery::fold: width,
/// case and accents), cluster by cluster, with a map back to the original, so
/// a folded term found in it can be marked on the text the user reads.
class FoldedText {
public:
    /// A range of the original text in UTF-16 offsets, whole clusters only.
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    explicit FoldedText(const QString& text);

    const QString& original() const { return m_original; }
    const QString& folded() const { return m_folded; }

    /// The first occurrence of the folded `term` whose start lies at or after
    /// the original offset `from`; nothing for an empty term or none found.
    std::optional<Range> find(const QString& term, qsizetype from = 0) const;
    bool contains(const QString& term) const { return find(term).has_value(); }

private:
    QString m_original;
    QString m_folded;
    /// For each folded cluster: where it starts in the folded text and the
    /// original cluster it came from.
    QList<qsizetype> m_foldedStarts;
    QList<Range> m_clusters;
    qsizetype clusterAtFolded(qsizetype offset) const;
};

} // namespace zorvik
