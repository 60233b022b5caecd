#pragma once

#include "Redaction/RedactionKind.h"
#include "Redaction/TextRange.h"

#include <QList>
#include <QString>

namespace zorvik {

class RedactionPattern;

/// The two forms in which a hidden value stands in text: the reversible
/// placeholder "{{LABEL_xxxxxxxx}}" of masking and the irreversible mark
/// "[REDACTED:LABEL]" of scrubbing, and the test that finds them in a text.
struct RedactionMarks {
    /// The suffix alphabet of placeholders (lower-case RFC 4648 base32).
    static const QString& placeholderAlphabet();
    /// "{{" + label + "_" + suffix + "}}". The suffix is 8 characters of the alphabet.
    static QString placeholder(RedactionKind kind, const QString& suffix);
    /// "[REDACTED:" + label + "]".
    static QString marker(RedactionKind kind);

    /// Placeholders and marks already in the text, in text order. Throws
    /// RedactionError when the search cannot run.
    static QList<TextRange> hiddenRanges(const QString& text);
    /// Whether the text holds at least one placeholder-shaped substring.
    static bool hasPlaceholder(const QString& text);

    /// `\{\{([A-Z][A-Z0-9_]*)_[a-z2-7]{8}\}\}`; group 1 is the label.
    static const RedactionPattern& placeholderPattern();
    /// A placeholder or a mark.
    static const RedactionPattern& hiddenPattern();
};

} // namespace zorvik
