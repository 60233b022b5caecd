#pragma once

#include "SearchText.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// A keyword query: at most 32 distinct folded terms in order of first
/// appearance. Double quotes (U+0022 only) group words into one phrase term.
class SearchQuery {
public:
    static constexpr qsizetype maximumTerms = 32;

    /// The query of a text, or nothing when the text gives no term (empty,
    /// only white space, only quotes, or only characters that fold away).
    static std::optional<SearchQuery> parse(const QString& text);

    const QStringList& terms() const { return m_terms; }

    /// Folds a text for keyword comparison, the same way on every machine and
    /// whatever the user's locale. The recipe, with ICU and no locale:
    ///  1. NFKC, which folds full-width and half-width forms (and other
    ///     compatibility forms) to their plain characters;
    ///  2. full default case folding (u_strFoldCase, U_FOLD_CASE_DEFAULT; "ß" → "ss");
    ///  3. NFD, then every non-spacing mark (general category Mn) removed, so
    ///     accents and other diacritics go;
    ///  4. NFC of what remains.
    static QString fold(const QString& text);

    /// True when every term occurs literally in the metadata text or, when
    /// `includingCaptured` is set, in the captured text.
    bool matches(const SearchText& text, bool includingCaptured) const;

    friend bool operator==(const SearchQuery&, const SearchQuery&) = default;

private:
    explicit SearchQuery(QStringList terms) : m_terms(std::move(terms)) {}

    QStringList m_terms;
};

} // namespace zorvik
