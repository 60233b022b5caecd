#pragma once

#include "Redaction/RedactionSpan.h"
#include "Redaction/TextRange.h"

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

class RedactionPattern;

/// The checks that decide whether a candidate found by shape is really a
/// secret, and the identifier filter applied to every candidate. Pure: they
/// read only shared constants. The value is the text of the candidate range.
struct RedactionChecks {
    // Value checks.
    /// Not empty, no placeholder opener first, not made only of masking characters.
    static bool notAVariable(const QString& value);
    /// The value does not look like a lower-case hyphenated name.
    static bool notASlug(const QString& value);
    /// The rest of a header line holds a credential or a cookie list.
    static bool headerValue(const QString& value);

    // Position checks (the whole text and the candidate range).
    /// The URL password is neither the user name nor a part of the host or path.
    static bool hiddenInURL(const QString& text, TextRange range);
    /// The field name before a location, or an empty text.
    static QString fieldName(qsizetype location, const QString& text);
    /// The run of hexadecimal characters and hyphens around a range when it is
    /// a UUID or 32 or more hexadecimal characters.
    static std::optional<TextRange> idRun(TextRange range, const QString& text);
    /// The spans, in their order, that are not identifiers.
    static QList<RedactionSpan> withoutIDs(const QList<RedactionSpan>& spans, const QString& text);

    /// The vendor prefix of OpenAI-style secret keys.
    static const QString& secretKeyPrefix();

    static const RedactionPattern& uuid();
    /// An assignment that starts where an empty field's value would be.
    static const RedactionPattern& nextFieldStart();
};

} // namespace zorvik
