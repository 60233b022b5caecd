#pragma once

#include "Redaction/RedactionKind.h"
#include "Redaction/RedactionPattern.h"
#include "Redaction/RedactionTier.h"
#include "Redaction/TextRange.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zorvik {

/// One detection rule: a pattern that finds candidates by shape, cheap literal
/// pre-filters, the code units that may not touch a candidate, and an optional
/// acceptance callback that decides whether a candidate is really a secret.
struct RedactionRule {
    /// Takes the whole text and the candidate range.
    using Acceptance = std::function<bool(const QString& text, TextRange range)>;

    RedactionKind kind = RedactionKind::secret;
    RedactionTier tier = RedactionTier::certain;
    std::shared_ptr<const RedactionPattern> regex;
    /// The rule runs only if one of these occurs exactly (case-sensitive). Empty: no condition.
    QStringList markers;
    /// The rule runs only if one of these occurs in any letter case. Empty: no condition.
    QStringList foldMarkers;
    /// The rule runs only if every one of these occurs exactly: literal parts
    /// without which the pattern cannot match (saves hopeless scans).
    QStringList requiredMarkers;
    /// Code units that may not stand just before or just after a candidate.
    QSet<char16_t> bound;
    /// The value is the first capture group that took part, rather than group 1.
    bool anyGroup = false;
    /// The value is the right-hand side of a field (enables the field restart).
    bool field = false;
    /// Absent: every candidate that passes the other tests is accepted.
    Acceptance accepts;
    /// Optional: where in the text the last possible match ends. Matching
    /// stops there, which spares patterns that would otherwise search to the
    /// end of the text from every hopeless start. It must never cut a match.
    std::function<qsizetype(const QString& text)> searchEnd;

    /// Compiles `pattern`; throws RedactionError when it does not compile.
    static std::shared_ptr<const RedactionPattern> compile(const QString& pattern);

    /// Whether the literal pre-filters let the rule run over `text`.
    bool mayMatch(const QString& text) const;
    /// The candidate value ranges over `text`, before bound and acceptance
    /// tests. Throws RedactionError when matching fails.
    QList<TextRange> matches(const QString& text) const;
};

} // namespace zorvik
