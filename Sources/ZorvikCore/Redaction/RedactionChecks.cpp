#include "Redaction/RedactionChecks.h"

#include "Redaction/RedactionPattern.h"

namespace zorvik {

namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

bool isNameCharacter(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('.')
        || c == QLatin1Char('_');
}

bool isPlaceholderOpener(QChar c)
{
    return QStringView(u"$%{<[*").contains(c);
}

bool isMaskingCharacter(QChar c)
{
    return QStringView(u"*xX.").contains(c);
}

bool onlyMaskingCharacters(const QString& value)
{
    for (QChar c : value) {
        if (!isMaskingCharacter(c))
            return false;
    }
    return true;
}

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isTrimmedSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedSpaces(const QString& value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isTrimmedSpace(value.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(value.at(end - 1)))
        --end;
    return value.mid(begin, end - begin);
}

QStringList wordsOf(const QString& value)
{
    QStringList words;
    qsizetype begin = -1;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const bool blank = i == value.size() || isBlankOrTab(value.at(i));
        if (blank) {
            if (begin >= 0)
                words.append(value.mid(begin, i - begin));
            begin = -1;
        } else if (begin < 0) {
            begin = i;
        }
    }
    return words;
}

bool onlyAsciiLetters(const QString& value)
{
    for (QChar c : value) {
        if (!isAsciiLetter(c))
            return false;
    }
    return true;
}

} // namespace

const QString& RedactionChecks::secretKeyPrefix()
{
    static const QString prefix = QStringLiteral("sk-");
    return prefix;
}

const RedactionPattern& RedactionChecks::uuid()
{
    static const RedactionPattern pattern(QStringLiteral(
        R"(^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$)"));
    return pattern;
}

const RedactionPattern& RedactionChecks::nextFieldStart()
{
    static const RedactionPattern pattern(
        QStringLiteral(R"(^(?:[A-Z_][A-Z0-9_]*|[a-z_][a-z0-9_-]*|--?[A-Za-z][A-Za-z0-9_-]*)=[^=])"));
    return pattern;
}

bool RedactionChecks::notAVariable(const QString& value)
{
    if (value.isEmpty() || isPlaceholderOpener(value.front()))
        return false;
    return !onlyMaskingCharacters(value);
}

bool RedactionChecks::notASlug(const QString& value)
{
    for (QChar c : value) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            return true;
    }
    const QString rest = value.startsWith(secretKeyPrefix()) ? value.mid(secretKeyPrefix().size()) : value;
    bool hexLike = true;
    for (QChar c : rest) {
        const char16_t u = c.unicode();
        if (!(isAsciiDigit(c) || (u >= u'a' && u <= u'f') || u == u'-' || u == u'_')) {
            hexLike = false;
            break;
        }
    }
    if (hexLike)
        return true;
    qsizetype partLength = 0;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('_')) {
            if (partLength >= 16)
                return true;
            partLength = 0;
        } else {
            ++partLength;
        }
    }
    return false;
}

bool RedactionChecks::headerValue(const QString& value)
{
    const QString trimmed = trimmedSpaces(value);
    if (trimmed.isEmpty() || !notAVariable(trimmed))
        return false;
    const QStringList words = wordsOf(trimmed);
    std::optional<QString> token;
    if (words.size() == 1)
        token = words.first();
    else if (words.size() == 2 && onlyAsciiLetters(words.first()))
        token = words.at(1);
    if (token)
        return token->size() >= 8 && notAVariable(*token) && !onlyAsciiLetters(*token);

    const QStringList parts = trimmed.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& rawPart : parts) {
        const QString part = trimmedSpaces(rawPart);
        if (part.isEmpty())
            continue;
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return false;
        for (qsizetype i = 0; i < equals; ++i) {
            if (isBlankOrTab(part.at(i)))
                return false;
        }
    }
    return trimmed.contains(QLatin1Char('='));
}

bool RedactionChecks::hiddenInURL(const QString& text, TextRange range)
{
    const QStringView before = QStringView(text).left(range.location);
    const qsizetype slashes = before.lastIndexOf(u"//");
    if (slashes < 0 || !before.endsWith(QLatin1Char(':')))
        return true;
    const QStringView value = QStringView(text).mid(range.location, range.length);
    const QStringView user = before.mid(slashes + 2, before.size() - slashes - 2 - 1);
    if (user == value)
        return false;
    const qsizetype afterStart = range.end() + 1;
    const QStringView after = afterStart <= text.size() ? QStringView(text).mid(afterStart) : QStringView();
    qsizetype hostEnd = 0;
    while (hostEnd < after.size() && !QStringView(u" \t\r\n\"'<>`\\)]}").contains(after.at(hostEnd)))
        ++hostEnd;
    const QStringView host = after.left(hostEnd);
    qsizetype partBegin = 0;
    for (qsizetype i = 0; i <= host.size(); ++i) {
        if (i == host.size() || QStringView(u"/:.?#&=;,@").contains(host.at(i))) {
            if (i > partBegin && host.mid(partBegin, i - partBegin) == value)
                return false;
            partBegin = i + 1;
        }
    }
    return true;
}

QString RedactionChecks::fieldName(qsizetype location, const QString& text)
{
    qsizetype i = std::min(location, text.size());
    while (i > 0 && QStringView(u" \t\"'\\:=").contains(text.at(i - 1)))
        --i;
    if (i == 0)
        return QString();
    qsizetype begin = i;
    while (begin > 0 && isNameCharacter(text.at(begin - 1)))
        --begin;
    return text.mid(begin, i - begin);
}

std::optional<TextRange> RedactionChecks::idRun(TextRange range, const QString& text)
{
    auto inRun = [](QChar c) { return isHex(c) || c == QLatin1Char('-'); };
    qsizetype begin = range.location;
    qsizetype end = range.end();
    while (begin > 0 && inRun(text.at(begin - 1)))
        --begin;
    while (end < text.size() && inRun(text.at(end)))
        ++end;
    const TextRange run { begin, end - begin };
    const QString runText = text.mid(run.location, run.length);
    if (uuid().matchesWhole(runText))
        return run;
    if (run.length >= 32) {
        bool allHex = true;
        for (QChar c : runText) {
            if (!isHex(c)) {
                allHex = false;
                break;
            }
        }
        if (allHex)
            return run;
    }
    return std::nullopt;
}

QList<RedactionSpan> RedactionChecks::withoutIDs(const QList<RedactionSpan>& spans, const QString& text)
{
    static const QStringList listedWords {
        QStringLiteral("page_token"), QStringLiteral("pagetoken"), QStringLiteral("cursor"),
        QStringLiteral("csrf"), QStringLiteral("idempotency"), QStringLiteral("request"), QStringLiteral("hash"),
    };
    QList<RedactionSpan> kept;
    kept.reserve(spans.size());
    for (const RedactionSpan& span : spans) {
        switch (span.kind) {
        case RedactionKind::privateKey:
        case RedactionKind::apiKey:
        case RedactionKind::token:
        case RedactionKind::password:
            kept.append(span);
            continue;
        default:
            break;
        }
        const std::optional<TextRange> run = idRun(span.range, text);
        if (!run) {
            kept.append(span);
            continue;
        }
        if (run->location < span.range.location || run->end() > span.range.end())
            continue;
        if (span.kind != RedactionKind::secret)
            continue;
        const QString name = fieldName(span.range.location, text).toLower();
        bool identifierName = name.isEmpty() || name == QLatin1String("key");
        for (const QString& word : listedWords) {
            if (identifierName || name.contains(word)) {
                identifierName = true;
                break;
            }
        }
        if (!identifierName)
            kept.append(span);
    }
    return kept;
}

} // namespace zorvik
