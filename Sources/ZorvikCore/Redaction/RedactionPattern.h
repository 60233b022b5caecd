#pragma once

#include "Redaction/TextRange.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace zorvik {

/// One compiled ICU regular expression, matched over the UTF-16 buffer of a
/// QString without copying it. Compiled once, then shared between threads for
/// matching only. Every ICU failure throws RedactionError: a search that did
/// not run to its end never reads as "no match".
class RedactionPattern {
public:
    /// Compiles `pattern` without options. Throws RedactionError(patternInvalid).
    explicit RedactionPattern(const QString& pattern);
    ~RedactionPattern();
    RedactionPattern(const RedactionPattern&) = delete;
    RedactionPattern& operator=(const RedactionPattern&) = delete;

    const QString& source() const { return m_source; }
    int groupCount() const { return m_groupCount; }

    /// One match: its whole range and the ranges of its capture groups
    /// (location -1 for a group that took no part).
    struct Match {
        TextRange whole;
        QList<TextRange> groups;
    };
    /// Walks the matches in the region [start, text length) with ICU's default
    /// region bounds. `visit` returns false to stop the walk.
    void forEachMatch(const QString& text, qsizetype start, const std::function<bool(const Match&)>& visit) const;
    /// The same over the region [start, end).
    void forEachMatch(const QString& text, qsizetype start, qsizetype end,
                      const std::function<bool(const Match&)>& visit) const;
    /// All matches over the whole text, whole ranges only.
    QList<TextRange> wholeMatches(const QString& text) const;
    /// Whether the pattern matches anywhere in the text.
    bool findsIn(const QString& text) const;
    /// Whether the pattern matches at the start of the text (not necessarily to its end).
    bool matchesAtStart(const QString& text) const;
    /// Whether the pattern matches the whole text.
    bool matchesWhole(const QString& text) const;

private:
    QString m_source;
    std::unique_ptr<icu::RegexPattern> m_pattern;
    int m_groupCount = 0;
};

} // namespace zorvik
