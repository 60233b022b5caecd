#include "Redaction/Redaction.h"

#include "GraphemeCursor.h"
#include "Graphemes.h"
#include "Redaction/RedactionDetection.h"
#include "Redaction/RedactionError.h"
#include "Redaction/RedactionMarks.h"
#include "Redaction/RedactionPattern.h"
#include "Redaction/RedactionVault.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zorvik {

namespace {

const RedactionTiers kCertain { RedactionTier::certain };
const RedactionTiers kSecrets { RedactionTier::certain, RedactionTier::contextual };
const RedactionTiers kEverything { RedactionTier::certain, RedactionTier::contextual, RedactionTier::personal };

// Whether the value, put back in place of this one placeholder, is detected
// again with exactly the same extent. A failed search answers no.
bool foundAgain(const QString& value, TextRange match, const QString& text)
{
    const QString candidate = text.left(match.location) + value + text.mid(match.end());
    try {
        const QList<RedactionSpan> spans = RedactionDetection::spans(candidate, kSecrets);
        return std::any_of(spans.begin(), spans.end(), [&](const RedactionSpan& span) {
            return span.range.location == match.location && span.range.length == value.size();
        });
    } catch (const RedactionError&) {
        return false;
    }
}

QJsonValue parseScalarOrDocument(const QString& json)
{
    // Wrapping in an array admits a top-level scalar; exactly one element
    // must come back, so "1,2" is still refused.
    QJsonParseError error {};
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArrayLiteral("[") + json.toUtf8() + QByteArrayLiteral("]"), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw JsonDecodeError(QStringLiteral("$"));
    return document.array().first();
}

QString writeCompact(const QJsonValue& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

template <typename Transform>
QJsonValue transformStrings(const QJsonValue& value, const QSet<QString>& keeping, const Transform& transform)
{
    switch (value.type()) {
    case QJsonValue::String:
        return transform(value.toString());
    case QJsonValue::Array: {
        QJsonArray result;
        for (const QJsonValue& element : value.toArray())
            result.append(transformStrings(element, keeping, transform));
        return result;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QJsonObject result;
        for (auto it = object.begin(); it != object.end(); ++it)
            result.insert(it.key(), keeping.contains(it.key()) ? it.value()
                                                               : transformStrings(it.value(), keeping, transform));
        return result;
    }
    default:
        return value;
    }
}

// Masks with the active rules, or with `rules` when given (a subset that
// cannot miss anything in this text, see RedactionDetection::rulesFor).
QString maskWith(const QString& text, const RedactionOptions& options, const QList<RedactionRule>* rules)
{
    const RedactionTiers& tiers = options.personalData ? kEverything : kSecrets;
    QList<RedactionSpan> spans;
    try {
        spans = rules ? RedactionDetection::spans(text, tiers, *rules) : RedactionDetection::spans(text, tiers);
    } catch (const RedactionError&) {
        // Nothing of a text that could not be searched may leave.
        return RedactionMarks::marker(RedactionKind::secret);
    }
    if (spans.isEmpty())
        return text;
    RedactionVault& vault = RedactionVault::shared();
    QString result;
    result.reserve(text.size());
    qsizetype cursor = 0;
    for (const RedactionSpan& span : spans) {
        result.append(QStringView(text).mid(cursor, span.range.location - cursor));
        result.append(vault.placeholder(text.mid(span.range.location, span.range.length), span.kind));
        cursor = span.range.end();
    }
    result.append(QStringView(text).mid(cursor));
    return result;
}

void collectStrings(const QJsonValue& value, const QSet<QString>& keeping, QString& joined)
{
    switch (value.type()) {
    case QJsonValue::String:
        joined += value.toString();
        joined += QLatin1Char('\n');
        break;
    case QJsonValue::Array:
        for (const QJsonValue& element : value.toArray())
            collectStrings(element, keeping, joined);
        break;
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!keeping.contains(it.key()))
                collectStrings(it.value(), keeping, joined);
        break;
    }
    default:
        break;
    }
}

} // namespace

QString Redaction::marker(RedactionKind kind)
{
    return RedactionMarks::marker(kind);
}

QList<TextRange> Redaction::hiddenRanges(const QString& text)
{
    try {
        return RedactionMarks::hiddenRanges(text);
    } catch (const RedactionError&) {
        return {};
    }
}

bool Redaction::hasPlaceholder(const QString& text)
{
    try {
        return RedactionMarks::hasPlaceholder(text);
    } catch (const RedactionError&) {
        // Callers use this to decide whether restoring is needed: say yes.
        return true;
    }
}

std::optional<QString> Redaction::scrubbed(const QString& text)
{
    QList<RedactionSpan> spans;
    try {
        spans = RedactionDetection::spans(text, kCertain);
    } catch (const RedactionError&) {
        return std::nullopt;
    }
    if (spans.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype cursor = 0;
    for (const RedactionSpan& span : spans) {
        result.append(QStringView(text).mid(cursor, span.range.location - cursor));
        result.append(marker(span.kind));
        cursor = span.range.end();
    }
    result.append(QStringView(text).mid(cursor));
    return result;
}

QString Redaction::scrub(const QString& text)
{
    return scrubbed(text).value_or(QString());
}

QString Redaction::scrubbedSample(const QString& text, qsizetype start, qsizetype end)
{
    start = std::clamp<qsizetype>(start, 0, text.size());
    end = std::clamp<qsizetype>(end, start, text.size());
    if (start == 0 && end == text.size())
        return scrub(text);

    GraphemeCursor cursor(text);
    const qsizetype windowStart = cursor.retreat(start, sampleContext);
    const qsizetype windowEnd = cursor.advance(end, sampleContext);
    const QString window = text.mid(windowStart, windowEnd - windowStart);
    const qsizetype keepStart = start - windowStart;
    const qsizetype keepEnd = end - windowStart;

    QList<RedactionSpan> spans;
    try {
        spans = RedactionDetection::spans(window, kCertain);
    } catch (const RedactionError&) {
        return QString();
    }
    QString result;
    qsizetype position = keepStart;
    for (const RedactionSpan& span : spans) {
        if (span.range.location >= keepEnd || span.range.end() <= keepStart)
            continue;
        if (position < span.range.location)
            result.append(QStringView(window).mid(position, span.range.location - position));
        result.append(marker(span.kind));
        position = std::max(position, std::min(keepEnd, span.range.end()));
    }
    if (position < keepEnd)
        result.append(QStringView(window).mid(position, keepEnd - position));
    return result;
}

QString Redaction::mask(const QString& text, const RedactionOptions& options)
{
    return maskWith(text, options, nullptr);
}

namespace {

/// Whether `text` starts with an autolink's scheme and colon: a letter, then
/// 1 to 31 letters, digits, "+", "." or "-", then ":".
bool startsWithScheme(QStringView text)
{
    auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.isEmpty() || !isLetter(text.front()))
        return false;
    for (qsizetype i = 1; i < text.size() && i <= 32; ++i) {
        const QChar c = text.at(i);
        if (c == u':')
            return i >= 2;
        if (!isLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return false;
}

/// Whether `text`, read up to its end, ends inside an address: a link target
/// (after a "](" with no ")" since), an autolink (after "<" and a scheme with
/// no ">" since) or a bare http or https address (from "http://" or "https://"
/// to the next space or "<"; one opened by "<" or "](" also ends at its ">"
/// or ")"). Anything else glued to a bare address counts as part of it, as a
/// linkifier reads it.
bool endsInsideAddress(const QString& text)
{
    const qsizetype open = text.lastIndexOf(QStringLiteral("]("));
    if (open >= 0 && text.lastIndexOf(QLatin1Char(')')) < open)
        return true;

    // The other two never hold a space: only the last word can be inside one.
    qsizetype start = text.size();
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    const QStringView word = QStringView(text).mid(start);

    const qsizetype angle = word.lastIndexOf(QLatin1Char('<'));
    if (angle >= 0 && startsWithScheme(word.mid(angle + 1)) && !word.mid(angle + 1).contains(QLatin1Char('>')))
        return true;

    const qsizetype scheme = std::max(word.lastIndexOf(QLatin1String("http://"), Qt::CaseInsensitive),
                                      word.lastIndexOf(QLatin1String("https://"), Qt::CaseInsensitive));
    if (scheme < 0)
        return false;
    const QStringView address = word.mid(scheme);
    if (address.contains(QLatin1Char('<')))
        return false;
    if (word.left(scheme).endsWith(QLatin1Char('<')) && address.contains(QLatin1Char('>')))
        return false;
    if (word.left(scheme).endsWith(QLatin1String("](")) && address.contains(QLatin1Char(')')))
        return false;
    return true;
}

} // namespace

QString Redaction::restore(const QString& text)
{
    return restoreWhere(text, false);
}

QString Redaction::restoreOutsideAddresses(const QString& text)
{
    return restoreWhere(text, true);
}

QString Redaction::restoreWhere(const QString& text, bool keepAddresses)
{
    if (!text.contains(QStringLiteral("{{")))
        return text;
    QList<RedactionPattern::Match> matches;
    try {
        RedactionMarks::placeholderPattern().forEachMatch(text, 0, [&](const RedactionPattern::Match& match) {
            matches.append(match);
            return true;
        });
    } catch (const RedactionError&) {
        // Placeholders left as they are give nothing away.
        return text;
    }
    if (matches.isEmpty())
        return text;

    const RedactionVault& vault = RedactionVault::shared();
    QString result;
    qsizetype cursor = 0;
    for (const RedactionPattern::Match& match : matches) {
        const QString placeholder = text.mid(match.whole.location, match.whole.length);
        const TextRange labelRange = match.groups.value(0);
        const std::optional<RedactionKind> kind
            = RedactionKinds::fromRawValue(text.mid(labelRange.location, labelRange.length));
        QString replacement;
        if (const std::optional<RedactionVault::Entry> entry = vault.entry(placeholder)) {
            if (RedactionKinds::isPersonal(entry->kind) || foundAgain(entry->value, match.whole, text))
                replacement = entry->value;
            else
                replacement = marker(entry->kind);
        } else if (kind && !RedactionKinds::isPersonal(*kind)) {
            replacement = marker(*kind);
        } else {
            continue;
        }
        result.append(QStringView(text).mid(cursor, match.whole.location - cursor));
        // Judged on the restored text before it: a value restored earlier can
        // itself open an address.
        if (keepAddresses && endsInsideAddress(result))
            replacement = placeholder;
        result.append(replacement);
        cursor = match.whole.end();
    }
    if (cursor == 0)
        return text;
    result.append(QStringView(text).mid(cursor));
    return result;
}

QJsonValue Redaction::maskedValue(const QJsonValue& value, const RedactionOptions& options,
                                  const QSet<QString>& keeping)
{
    // The rules' literal pre-filters are checked once over all the strings,
    // rather than again in every short string where most of them fail.
    QString joined;
    collectStrings(value, keeping, joined);
    QList<RedactionRule> rules;
    try {
        rules = RedactionDetection::rulesFor(joined, options.personalData ? kEverything : kSecrets);
    } catch (const RedactionError&) {
        return transformStrings(value, keeping, [&](const QString& string) { return mask(string, options); });
    }
    return transformStrings(value, keeping,
                            [&](const QString& string) { return maskWith(string, options, &rules); });
}

QJsonValue Redaction::restoredValue(const QJsonValue& value)
{
    return transformStrings(value, {}, [](const QString& string) { return restore(string); });
}

QString Redaction::maskJSON(const QString& json, const RedactionOptions& options, const QSet<QString>& keeping)
{
    return writeCompact(maskedValue(parseScalarOrDocument(json), options, keeping));
}

QString Redaction::prefix(const QString& text, qsizetype count)
{
    count = std::max<qsizetype>(count, 0);
    const qsizetype cut = Graphemes::offsetAfter(text, count);
    if (cut >= text.size())
        return text;
    for (const TextRange& range : hiddenRanges(text)) {
        if (range.location < cut && cut < range.end())
            return text.left(range.location);
    }
    return text.left(cut);
}

} // namespace zorvik
