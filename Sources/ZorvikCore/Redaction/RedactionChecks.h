#pragma once

#include "Redaction/RedactionSpan.h"
#include "Redaction/TextRange.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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
    /// As notAVariable, no code reference, and it mixes ASCII letters and digits.
    static bool secretValue(const QString& value);
    /// As notAVariable, has an ASCII letter, and has a digit or is long.
    static bool keyValue(const QString& value);
    /// The value is a file-system path (true means refuse).
    static bool pathValue(const QString& value);
    /// The value is an identifier that names a secret (true means refuse).
    static bool namesASecret(const QString& value);
    /// The words of an identifier: split at "_" and ".", then at camel-case humps.
    static QStringList identifierWords(const QString& value);

    // Personal-data value checks.
    /// The address has a real mail host and is no placeholder or no-reply address.
    static bool realEmail(const QString& value);
    /// The lower-case host is a well-formed domain name.
    static bool mailHost(const QString& host);
    /// The lower-case host is a file name (true means refuse).
    static bool fileHost(const QString& host);
    /// The host without its trailing file extensions.
    static QString fileStem(const QString& host);
    /// The 18-character resident identity number has the right check character.
    static bool chineseID(const QString& value);
    /// The digits pass the Luhn test and number 15 to 19.
    static bool luhn(const QString& value);

    // Position checks (the whole text and the candidate range).
    /// The URL password is neither the user name nor a part of the host or path.
    static bool hiddenInURL(const QString& text, TextRange range);
    /// The field value is none of the look-alikes of code, paths, versions,
    /// timestamps, line references, names and skill names.
    static bool fieldAt(const QString& text, TextRange range);
    /// The field name is not a sort, cache or public key.
    static bool notAPlainKey(const QString& text, TextRange range);
    /// The value is a key, or a numeric code that follows a separator.
    static bool keyAt(const QString& text, TextRange range);
    /// The value is not an identifier used as code (a call or a type annotation).
    static bool notCode(const QString& text, TextRange range);
    /// The value is a hyphenated name after a hyphenated namespace and a colon
    /// (true means refuse).
    static bool skillName(const QString& text, TextRange range);
    /// The field name before the value at `location` is a file name or path
    /// (true means refuse).
    static bool fileField(const QString& text, qsizetype location);

    // Personal-data position checks.
    /// The match is a whole address and not the user part of a URL.
    static bool emailAt(const QString& text, TextRange range);
    /// The match follows a scheme and "://" within one run of user characters
    /// (true means refuse).
    static bool inUserinfo(const QString& text, qsizetype location);
    /// The digits are part of a decimal number.
    static bool inDecimal(const QString& text, TextRange range);
    /// The number is not decimal and not labelled as an order, ticket or similar number.
    static bool phoneAt(const QString& text, TextRange range);

    /// The field name before a location, or an empty text.
    static QString fieldName(qsizetype location, const QString& text);
    /// The run of hexadecimal characters and hyphens around a range when it is
    /// a UUID or 32 or more hexadecimal characters.
    static std::optional<TextRange> idRun(TextRange range, const QString& text);
    /// The spans, in their order, that are not identifiers.
    static QList<RedactionSpan> withoutIDs(const QList<RedactionSpan>& spans, const QString& text);

    /// The vendor prefix of OpenAI-style secret keys.
    static const QString& secretKeyPrefix();

    static const RedactionPattern& identPath();
    static const RedactionPattern& identifier();
    static const RedactionPattern& version();
    static const RedactionPattern& timestamp();
    static const RedactionPattern& lineReference();
    static const RedactionPattern& slug();
    static const RedactionPattern& uuid();
    /// An assignment that starts where an empty field's value would be.
    static const RedactionPattern& nextFieldStart();

    // Word lists.
    static const QSet<QString>& secretWords();
    static const QSet<QString>& pathRoots();
    static const QSet<QString>& sourceExtensions();
    static const QStringList& keySeparators();
    static const QStringList& quantityUnits();
    static const QSet<QString>& fileExtensions();
    static const QSet<QString>& documentFiles();
    static const QSet<QString>& linkerWords();
    static const QStringList& phoneWords();
    static const QStringList& idWords();
};

} // namespace zorvik
