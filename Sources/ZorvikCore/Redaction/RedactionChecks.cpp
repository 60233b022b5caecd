#include "Redaction/RedactionChecks.h"

#include "Redaction/RedactionPattern.h"

#include <QRegularExpression>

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
    // A run holding a hyphen is an identifier only as a UUID, 36 code units:
    // once a longer one has shown a hyphen the answer is known, so the walk
    // stops there. Many candidates inside one long hyphenated run (numbers
    // joined by hyphens) would otherwise each walk the whole run.
    constexpr qsizetype uuidLength = 36;
    qsizetype begin = range.location;
    qsizetype end = range.end();
    bool hyphen = false;
    for (qsizetype i = begin; i < end; ++i)
        hyphen = hyphen || text.at(i) == QLatin1Char('-');
    auto hopeless = [&] { return hyphen && end - begin > uuidLength; };
    if (hopeless())
        return std::nullopt;
    while (begin > 0 && (isHex(text.at(begin - 1)) || text.at(begin - 1) == QLatin1Char('-'))) {
        --begin;
        hyphen = hyphen || text.at(begin) == QLatin1Char('-');
        if (hopeless())
            return std::nullopt;
    }
    while (end < text.size() && (isHex(text.at(end)) || text.at(end) == QLatin1Char('-'))) {
        hyphen = hyphen || text.at(end) == QLatin1Char('-');
        ++end;
        if (hopeless())
            return std::nullopt;
    }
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

namespace {

QSet<QString> setOf(std::initializer_list<const char16_t*> words)
{
    QSet<QString> set;
    for (const char16_t* word : words)
        set.insert(QString::fromUtf16(word));
    return set;
}

QStringList listOf(std::initializer_list<const char16_t*> words)
{
    QStringList list;
    for (const char16_t* word : words)
        list.append(QString::fromUtf16(word));
    return list;
}

bool hasAsciiLetter(QStringView value)
{
    for (QChar c : value) {
        if (isAsciiLetter(c))
            return true;
    }
    return false;
}

bool hasAsciiDigit(QStringView value)
{
    for (QChar c : value) {
        if (isAsciiDigit(c))
            return true;
    }
    return false;
}

bool onlyAsciiDigits(QStringView value)
{
    for (QChar c : value) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// Steps shared by the value checks: not empty, no placeholder opener first,
// not made only of masking characters.
bool plausibleValue(const QString& value)
{
    return RedactionChecks::notAVariable(value);
}

QStringView trimmingLeading(QStringView text, QStringView characters)
{
    qsizetype begin = 0;
    while (begin < text.size() && characters.contains(text.at(begin)))
        ++begin;
    return text.mid(begin);
}

QStringView trimmingTrailing(QStringView text, QStringView characters)
{
    qsizetype end = text.size();
    while (end > 0 && characters.contains(text.at(end - 1)))
        --end;
    return text.left(end);
}

bool startsWithAny(QStringView text, const QStringList& words)
{
    for (const QString& word : words) {
        if (text.startsWith(word))
            return true;
    }
    return false;
}

bool endsWithAny(QStringView text, const QStringList& words)
{
    for (const QString& word : words) {
        if (text.endsWith(word))
            return true;
    }
    return false;
}

QString valueAt(const QString& text, TextRange range)
{
    return text.mid(range.location, range.length);
}

} // namespace

const RedactionPattern& RedactionChecks::identPath()
{
    static const RedactionPattern pattern(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z0-9_]+)*$)"));
    return pattern;
}

const RedactionPattern& RedactionChecks::identifier()
{
    static const RedactionPattern pattern(
        QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*$)"));
    return pattern;
}

const RedactionPattern& RedactionChecks::version()
{
    static const RedactionPattern pattern(QStringLiteral(
        R"(^(?:[~^]|[<>=!~]=?|==)?[vV]?[0-9]+(?:\.[0-9]+)+(?:[-+._]?(?:(?i:alpha|beta|rc|pre|preview|post|dev|canary|next|nightly|snapshot|release|final|ga|stable|build|incubating)[0-9]*|[abcmABCM][0-9]+|[0-9]+))*$)"));
    return pattern;
}

const RedactionPattern& RedactionChecks::timestamp()
{
    static const RedactionPattern pattern(QStringLiteral(
        R"(^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}[Tt][0-9]{1,2}(?::[0-9]{1,2}){0,2}(?:\.[0-9]+)?(?:[Zz]|[+-][0-9]{2}:?[0-9]{2})?$)"));
    return pattern;
}

const RedactionPattern& RedactionChecks::lineReference()
{
    static const RedactionPattern pattern(QStringLiteral(u"^L?[0-9]+(?:[-\u2013:]L?[0-9]+)*[.,;:]?$"));
    return pattern;
}

const RedactionPattern& RedactionChecks::slug()
{
    static const RedactionPattern pattern(QStringLiteral(R"(^[a-z0-9]+(?:-[a-z0-9]+)+$)"));
    return pattern;
}

const QSet<QString>& RedactionChecks::secretWords()
{
    static const QSet<QString> words = setOf({ u"token", u"tokens", u"secret", u"secrets", u"password", u"passwords",
                                               u"passwd", u"pwd", u"key", u"keys", u"apikey", u"credential",
                                               u"credentials" });
    return words;
}

const QSet<QString>& RedactionChecks::pathRoots()
{
    static const QSet<QString> words = setOf({ u"Users", u"home", u"tmp", u"private", u"var", u"etc", u"run", u"opt",
                                               u"usr", u"mnt", u"Volumes", u"root", u"srv", u"data", u"workspace",
                                               u"workspaces", u"app", u"Applications", u"Library", u"System",
                                               u"proc", u"dev", u"sys", u"nix" });
    return words;
}

const QSet<QString>& RedactionChecks::sourceExtensions()
{
    static const QSet<QString> words = setOf({
        u"go", u"ts", u"tsx", u"mts", u"cts", u"js", u"jsx", u"mjs", u"cjs", u"py", u"pyi", u"rb", u"rs", u"java",
        u"kt", u"kts", u"swift", u"c", u"h", u"cc", u"cpp", u"cxx", u"hpp", u"hh", u"m", u"mm", u"cs", u"fs", u"php",
        u"scala", u"dart", u"lua", u"zig", u"nim", u"ex", u"exs", u"erl", u"hs", u"ml", u"clj", u"r", u"jl", u"sh",
        u"bash", u"zsh", u"fish", u"ps1", u"vue", u"svelte", u"astro", u"md", u"mdx", u"rst", u"sql", u"proto",
        u"graphql", u"gradle", u"html", u"css", u"scss", u"less", u"json", u"jsonc", u"yaml", u"yml", u"toml", u"xml",
        u"tf", u"ipynb",
    });
    return words;
}

const QStringList& RedactionChecks::keySeparators()
{
    static const QStringList words = listOf({ u"为", u"為", u"是", u"：", u":", u"=", u"は", u"는" });
    return words;
}

const QStringList& RedactionChecks::quantityUnits()
{
    static const QStringList words = listOf({ u"位", u"比特", u"字节", u"字節", u"个", u"個", u"次", u"秒", u"毫秒",
                                              u"分钟", u"分鐘", u"小时", u"小時", u"天", u"年", u"bit", u"byte",
                                              u"ms", u"sec", u"min", u"ビット", u"バイト", u"비트", u"바이트" });
    return words;
}

const QSet<QString>& RedactionChecks::fileExtensions()
{
    static const QSet<QString> words = setOf({
        u"jpg", u"jpeg", u"png", u"gif", u"webp", u"svg", u"heic", u"heif", u"avif", u"bmp", u"tif", u"tiff", u"ico",
        u"icns", u"pdf", u"svgz", u"apng", u"jxl", u"psd", u"eps", u"lottie", u"mp4", u"m4v", u"webm", u"mkv", u"avi",
        u"mp3", u"m4a", u"wav", u"ogg", u"flac", u"aac", u"ttf", u"otf", u"woff", u"woff2", u"eot", u"json", u"yaml",
        u"yml", u"toml", u"xml", u"txt", u"csv", u"tsv", u"log", u"html", u"htm", u"css", u"scss", u"less", u"js",
        u"mjs", u"cjs", u"jsx", u"ts", u"tsx", u"doc", u"docx", u"xls", u"xlsx", u"ppt", u"pptx", u"gz", u"tgz",
        u"tar", u"rar", u"7z", u"dmg", u"swift", u"py", u"go", u"rs", u"kt", u"java", u"rb", u"sh", u"plist", u"lock",
    });
    return words;
}

const QSet<QString>& RedactionChecks::documentFiles()
{
    static const QSet<QString> words = setOf({ u"agents.md", u"claude.md", u"gemini.md", u"readme.md", u"skill.md",
                                               u"changelog.md", u"contributing.md", u"license.md", u"todo.md" });
    return words;
}

const QSet<QString>& RedactionChecks::linkerWords()
{
    static const QSet<QString> words = setOf({ u"plt", u"got", u"sec", u"iplt", u"igot" });
    return words;
}

const QStringList& RedactionChecks::phoneWords()
{
    static const QStringList words = listOf({ u"phone", u"mobile", u"tel", u"cell", u"手机", u"電話", u"电话", u"联系",
                                              u"聯繫", u"号码", u"號碼" });
    return words;
}

const QStringList& RedactionChecks::idWords()
{
    static const QStringList words = listOf({ u"order", u"id", u"uid", u"no", u"no.", u"ticket", u"invoice",
                                              u"tracking", u"订单", u"訂單", u"订单号", u"单号", u"單號", u"工单",
                                              u"编号", u"編號", u"流水号", u"快递" });
    return words;
}

bool RedactionChecks::secretValue(const QString& value)
{
    if (!plausibleValue(value))
        return false;
    if (value.startsWith(QLatin1String("process.env")) || value.startsWith(QLatin1String("os.")))
        return false;
    return hasAsciiDigit(value) && hasAsciiLetter(value);
}

bool RedactionChecks::keyValue(const QString& value)
{
    if (!plausibleValue(value) || !hasAsciiLetter(value))
        return false;
    return hasAsciiDigit(value) || value.size() >= 16;
}

bool RedactionChecks::pathValue(const QString& value)
{
    if (value.contains(QLatin1Char('+')) || value.contains(QLatin1Char('=')))
        return false;
    if ((value.startsWith(QLatin1String("~/")) || value.startsWith(QLatin1String("./"))) && value.size() > 2)
        return true;
    if (value.startsWith(QLatin1String("../")) && value.size() > 3)
        return true;
    if (value.startsWith(QLatin1Char('/'))) {
        const QStringView rest = QStringView(value).mid(1);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0 || slash + 1 >= rest.size())
            return false;
        return pathRoots().contains(rest.left(slash).toString());
    }
    return false;
}

QStringList RedactionChecks::identifierWords(const QString& value)
{
    QStringList words;
    for (const QString& part : value.split(QRegularExpression(QStringLiteral("[_.]")), Qt::SkipEmptyParts)) {
        const QList<uint> scalars = part.toUcs4();
        QString word;
        for (qsizetype i = 0; i < scalars.size(); ++i) {
            const char32_t c = scalars.at(i);
            if (i > 0 && QChar::isUpper(c) && QChar::isLower(scalars.at(i - 1)) && !word.isEmpty()) {
                words.append(word);
                word.clear();
            }
            if (QChar::requiresSurrogates(c)) {
                word.append(QChar(QChar::highSurrogate(c)));
                word.append(QChar(QChar::lowSurrogate(c)));
            } else {
                word.append(QChar(char16_t(c)));
            }
        }
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

bool RedactionChecks::namesASecret(const QString& value)
{
    if (!identifier().matchesWhole(value))
        return false;
    const QChar first = value.front();
    if (!(first.unicode() >= u'a' && first.unicode() <= u'z')
        && !value.contains(QLatin1Char('_')) && !value.contains(QLatin1Char('.')))
        return false;
    int counted = 0;
    bool hit = false;
    for (const QString& word : identifierWords(value)) {
        if (!hasAsciiLetter(word))
            continue;
        ++counted;
        qsizetype digit = 0;
        while (digit < word.size() && !isAsciiDigit(word.at(digit)))
            ++digit;
        if (secretWords().contains(word.left(digit).toLower()))
            hit = true;
    }
    return hit && counted >= 2;
}

bool RedactionChecks::notAPlainKey(const QString& text, TextRange range)
{
    const QString name = fieldName(range.location, text).toLower();
    return !(name.endsWith(QLatin1String("sort_key")) || name.endsWith(QLatin1String("cache_key"))
             || name.endsWith(QLatin1String("public_key")));
}

bool RedactionChecks::notCode(const QString& text, TextRange range)
{
    if (!identPath().matchesWhole(valueAt(text, range)))
        return true;
    const QStringView after = trimmingLeading(QStringView(text).mid(range.end()), u" \t");
    if (after.startsWith(QLatin1Char('(')))
        return false;
    const QStringView before = QStringView(text).left(range.location);
    if (before.endsWith(QLatin1Char('"')) || before.endsWith(QLatin1Char('\'')))
        return true;
    if (trimmingTrailing(before, u" \t").endsWith(QLatin1Char(':')))
        return after.isEmpty() || !QStringView(u";,)}]|?&<>").contains(after.front());
    return true;
}

bool RedactionChecks::fileField(const QString& text, qsizetype location)
{
    const QStringView skipped = u" \t\"'\\";
    qsizetype i = std::min(location, text.size());
    while (i > 0 && skipped.contains(text.at(i - 1)))
        --i;
    if (i == 0 || (text.at(i - 1) != QLatin1Char(':') && text.at(i - 1) != QLatin1Char('=')))
        return false;
    --i;
    while (i > 0 && skipped.contains(text.at(i - 1)))
        --i;
    qsizetype begin = i;
    while (begin > 0 && isNameCharacter(text.at(begin - 1)))
        --begin;
    if (begin == i)
        return false;
    if (begin > 0 && (text.at(begin - 1) == QLatin1Char('/') || text.at(begin - 1) == QLatin1Char('\\')))
        return true;
    const QStringView name = QStringView(text).mid(begin, i - begin);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    return sourceExtensions().contains(name.mid(dot + 1).toString().toLower());
}

bool RedactionChecks::skillName(const QString& text, TextRange range)
{
    if (range.location <= 1 || text.at(range.location - 1) != QLatin1Char(':'))
        return false;
    const QString value = valueAt(text, range);
    if (!slug().matchesWhole(value) || notASlug(value))
        return false;
    const qsizetype end = range.location - 1;
    qsizetype begin = end;
    while (begin > 0) {
        const QChar c = text.at(begin - 1);
        if (!((c.unicode() >= u'a' && c.unicode() <= u'z') || isAsciiDigit(c) || c == QLatin1Char('-')))
            break;
        --begin;
    }
    if (begin == end)
        return false;
    if (begin > 0 && isNameCharacter(text.at(begin - 1)))
        return false;
    return slug().matchesWhole(text.mid(begin, end - begin));
}

bool RedactionChecks::fieldAt(const QString& text, TextRange range)
{
    if (!notCode(text, range))
        return false;
    const QString value = valueAt(text, range);
    if (value.startsWith(QLatin1Char('=')))
        return false;
    if (fileField(text, range.location))
        return false;
    if (lineReference().matchesWhole(value))
        return false;
    if (pathValue(value))
        return false;
    if (namesASecret(value))
        return false;
    if (skillName(text, range))
        return false;
    if (version().matchesWhole(value))
        return false;
    return !timestamp().matchesWhole(value);
}

bool RedactionChecks::keyAt(const QString& text, TextRange range)
{
    const QString value = valueAt(text, range);
    if (pathValue(value) || version().matchesWhole(value) || timestamp().matchesWhole(value))
        return false;
    if (keyValue(value))
        return true;
    if (value.size() >= 6 && onlyAsciiDigits(value)) {
        const QStringView before = trimmingTrailing(QStringView(text).left(range.location), u" \t\"'\u201C\u300C\\");
        if (!endsWithAny(before, keySeparators()))
            return false;
        const QStringView after = trimmingLeading(QStringView(text).mid(range.end()), u" \t");
        return !startsWithAny(after, quantityUnits());
    }
    return false;
}

bool RedactionChecks::realEmail(const QString& value)
{
    const qsizetype at = value.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    if (value.left(at).toLower() == QLatin1String("git"))
        return false;
    QString host = value.mid(at + 1).toLower();
    if (!mailHost(host))
        return false;
    if (fileHost(host)) {
        const QString stem = fileStem(host);
        if (stem.contains(QLatin1Char('.')) && !fileHost(stem) && mailHost(stem))
            host = stem;
        else
            return false;
    }
    if (documentFiles().contains(host))
        return false;
    const QStringView topLevel = QStringView(host).mid(host.lastIndexOf(QLatin1Char('.')) + 1);
    if (topLevel.size() < 2 || topLevel.size() > 24 || !onlyAsciiLetters(topLevel.toString()))
        return false;
    // A reserved name excludes itself and its sub-domains; one written with a
    // leading full stop excludes every host under that top-level label. A host
    // that merely ends in the same letters ("notexample.com") is a real one.
    static const QStringList reserved = listOf({ u"example.com", u"example.org", u"example.net", u"localhost",
                                                 u".test", u".invalid", u".example" });
    for (const QString& domain : reserved) {
        const QString bare = domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
        if (host == bare)
            return false;
        const QString suffix = domain.startsWith(QLatin1Char('.')) ? domain : QLatin1Char('.') + domain;
        if (host.endsWith(suffix))
            return false;
    }
    if (host.startsWith(QLatin1String("noreply")))
        return false;
    return !value.toLower().contains(QLatin1String("noreply@"));
}

bool RedactionChecks::mailHost(const QString& host)
{
    if (!host.contains(QLatin1Char('.')) || host.startsWith(QLatin1Char('.')) || host.endsWith(QLatin1Char('.')))
        return false;
    bool ordinary = false;
    for (const QString& label : host.split(QLatin1Char('.'))) {
        if (label.isEmpty())
            return false;
        for (QChar c : label) {
            const char16_t u = c.unicode();
            if (!((u >= u'a' && u <= u'z') || isAsciiDigit(c) || u == u'-' || u > 0x7F))
                return false;
        }
        if (!linkerWords().contains(label))
            ordinary = true;
    }
    return ordinary;
}

bool RedactionChecks::fileHost(const QString& host)
{
    const qsizetype dot = host.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = host.mid(dot + 1);
    if (fileExtensions().contains(extension))
        return true;
    static const QSet<QString> ambiguous = setOf({ u"zip", u"mov", u"md", u"map" });
    if (ambiguous.contains(extension)) {
        const QStringView stem = QStringView(host).left(dot);
        if (stem.endsWith(QLatin1Char('x'))) {
            bool number = false;
            const double scale = stem.chopped(1).toDouble(&number);
            Q_UNUSED(scale);
            if (number)
                return true;
        }
    }
    return false;
}

QString RedactionChecks::fileStem(const QString& host)
{
    QString stem = host;
    while (true) {
        const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || !fileExtensions().contains(stem.mid(dot + 1)))
            return stem;
        stem.truncate(dot);
    }
}

bool RedactionChecks::inUserinfo(const QString& text, qsizetype location)
{
    const QStringView stops = u" \t\r\n/?#\"'<>@`";
    qsizetype i = std::min(location, text.size()) - 1;
    while (i >= 0 && !stops.contains(text.at(i)))
        --i;
    if (i < 0)
        return false;
    if (text.at(i) != QLatin1Char('/') || i < 2 || text.at(i - 1) != QLatin1Char('/') || text.at(i - 2) != QLatin1Char(':'))
        return false;
    qsizetype begin = i - 2;
    bool letter = false;
    while (begin > 0) {
        const QChar c = text.at(begin - 1);
        if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            break;
        letter = letter || isAsciiLetter(c);
        --begin;
    }
    return begin < i - 2 && letter;
}

bool RedactionChecks::emailAt(const QString& text, TextRange range)
{
    if (range.location > 0 && text.at(range.location - 1) == QLatin1Char('.'))
        return false;
    if (range.end() + 1 < text.size() && text.at(range.end()) == QLatin1Char('.')) {
        const QChar next = text.at(range.end() + 1);
        if (isAsciiLetter(next) || isAsciiDigit(next) || next == QLatin1Char('-') || next == QLatin1Char('_'))
            return false;
    }
    return !inUserinfo(text, range.location);
}

bool RedactionChecks::chineseID(const QString& value)
{
    if (value.size() != 18)
        return false;
    static const int weights[17] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    static const char checks[12] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (!isAsciiDigit(value.at(i)))
            return false;
        sum += (value.at(i).unicode() - u'0') * weights[i];
    }
    const QChar expected = QLatin1Char(checks[sum % 11]);
    const QChar last = value.at(17);
    return last == expected || (expected == QLatin1Char('X') && last == QLatin1Char('x'));
}

bool RedactionChecks::inDecimal(const QString& text, TextRange range)
{
    if (range.location >= 2 && isAsciiDigit(text.at(range.location - 2)) && text.at(range.location - 1) == QLatin1Char('.'))
        return true;
    return range.end() + 1 < text.size() && text.at(range.end()) == QLatin1Char('.')
        && isAsciiDigit(text.at(range.end() + 1));
}

bool RedactionChecks::phoneAt(const QString& text, TextRange range)
{
    if (inDecimal(text, range))
        return false;
    if (range.length > 11)
        return true;
    if (range.location > 0 && text.at(range.location - 1) == QLatin1Char('#'))
        return false;
    const qsizetype contextStart = std::max<qsizetype>(0, range.location - 32);
    const QString context = text.mid(contextStart, range.location - contextStart).toLower();
    for (const QString& word : phoneWords()) {
        if (context.contains(word))
            return true;
    }
    const QStringView trimmed = trimmingTrailing(context, u" \t(\"'\u201C\u300C:\uFF1A#=是为為");
    for (const QString& word : idWords()) {
        if (!trimmed.endsWith(word))
            continue;
        const qsizetype at = trimmed.size() - word.size();
        if (at == 0)
            return false;
        if (word.front().unicode() > 0x7F)
            return false;
        const QChar before = trimmed.at(at - 1);
        if (!(isAsciiLetter(before) || isAsciiDigit(before) || before == QLatin1Char('_')))
            return false;
    }
    return true;
}

bool RedactionChecks::luhn(const QString& value)
{
    QList<int> digits;
    for (QChar c : value) {
        if (isAsciiDigit(c))
            digits.append(c.unicode() - u'0');
    }
    if (digits.size() < 15 || digits.size() > 19)
        return false;
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        int digit = digits.at(digits.size() - 1 - i);
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0;
}

} // namespace zorvik
