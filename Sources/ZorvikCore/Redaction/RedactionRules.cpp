#include "Redaction/RedactionRules.h"

#include "Redaction/RedactionChecks.h"
#include "Redaction/RedactionMarks.h"

#include <algorithm>

namespace zorvik {

namespace {

QSet<char16_t> unitsOf(QStringView characters)
{
    QSet<char16_t> set;
    for (QChar c : characters)
        set.insert(c.unicode());
    return set;
}

QString valueOf(const QString& text, TextRange range)
{
    return text.mid(range.location, range.length);
}

// The boundaries of RFC 7468 private-key blocks and OpenPGP private-key armor.
const QString kBeginBoundary = QStringLiteral("-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----");
const QString kEndBoundary = QStringLiteral("-----END (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----");
const QString kPrivateKeyLabel = QStringLiteral("PRIVATE KEY");
const QString kEndKeyword = QStringLiteral("-----END ");

const RedactionPattern& endBoundary()
{
    static const RedactionPattern pattern(kEndBoundary);
    return pattern;
}

// The end of the last end boundary in the text, or -1. A later boundary
// always ends later, so the search runs backwards and stops at the first hit.
qsizetype lastEndBoundaryEnd(const QString& text)
{
    qsizetype from = text.size();
    while (from >= 0) {
        const qsizetype at = text.lastIndexOf(kEndKeyword, from);
        if (at < 0)
            return -1;
        const qsizetype end = endBoundary().matchEndAt(text, at);
        if (end >= 0)
            return end;
        from = at - 1;
    }
    return -1;
}

bool isBlankUnit(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool isBase64Unit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
        || u == '=';
}

// Whether [from, newline) reads `[ \t]*[A-Za-z0-9+/=]{4,}[ \t]*\r?` with the
// line break at `newline`: one line of a block's tail.
bool isBase64Line(const QString& text, qsizetype from, qsizetype newline)
{
    qsizetype i = from;
    while (i < newline && isBlankUnit(text.at(i)))
        ++i;
    const qsizetype run = i;
    while (i < newline && isBase64Unit(text.at(i)))
        ++i;
    if (i - run < 4)
        return false;
    while (i < newline && isBlankUnit(text.at(i)))
        ++i;
    if (i < newline && text.at(i) == QLatin1Char('\r'))
        ++i;
    return i == newline;
}

// Line terminators after which a multi-line "^" matches, other than "\n"
// and the "\r" of a "\r\n" pair.
bool isOtherLineTerminator(const QString& text, qsizetype at)
{
    const char16_t u = text.at(at).unicode();
    if (u == 0x0D)
        return at + 1 >= text.size() || text.at(at + 1) != QLatin1Char('\n');
    return u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The tail of a block whose beginning is missing, found from each end
// boundary backwards over whole base64 lines. Trying the pattern at every line
// start costs quadratic time on long runs of such lines that lead to no end
// boundary; walking back from the boundaries gives the same leftmost matches
// in one pass. Each candidate is confirmed by the pattern itself.
QList<TextRange> blockTails(const RedactionRule& self, const QString& text)
{
    QList<TextRange> result;
    qsizetype previousEnd = 0;
    qsizetype search = 0;
    while (true) {
        const qsizetype at = text.indexOf(kEndKeyword, search);
        if (at < 0)
            break;
        search = at + 1;
        if (at < previousEnd)
            continue;
        // The boundary must follow a line break and blanks only.
        qsizetype newline = at - 1;
        while (newline >= 0 && isBlankUnit(text.at(newline)))
            --newline;
        if (newline < 0 || text.at(newline) != QLatin1Char('\n'))
            continue;
        const qsizetype end = endBoundary().matchEndAt(text, at);
        if (end < 0)
            continue;
        // Walk back over the whole base64 lines before the boundary.
        qsizetype start = -1;
        qsizetype lineEnd = newline;
        while (true) {
            const qsizetype previousBreak = lineEnd > 0 ? text.lastIndexOf(QLatin1Char('\n'), lineEnd - 1) : -1;
            const qsizetype lineStart = previousBreak + 1;
            if (lineStart < previousEnd || !isBase64Line(text, lineStart, lineEnd)) {
                // A line start may also follow another line terminator inside
                // the line before the block.
                for (qsizetype i = lineEnd - 1; i >= lineStart && i >= previousEnd; --i) {
                    if (isOtherLineTerminator(text, i)) {
                        if (isBase64Line(text, i + 1, lineEnd))
                            start = i + 1;
                        break;
                    }
                }
                break;
            }
            start = lineStart;
            if (previousBreak < 0)
                break;
            lineEnd = previousBreak;
        }
        if (start < 0)
            continue;
        if (self.regex->matchEndAt(text, start) != end)
            return self.patternMatches(text);
        result.append(TextRange { start, end - start });
        previousEnd = end;
    }
    return result;
}

RedactionRule rule(RedactionKind kind, RedactionTier tier, const QString& pattern, QStringList markers)
{
    RedactionRule result;
    result.kind = kind;
    result.tier = tier;
    result.regex = RedactionRule::compile(pattern);
    result.markers = std::move(markers);
    return result;
}

} // namespace

const QSet<char16_t>& RedactionRules::tokenCharacters()
{
    static const QSet<char16_t> set = unitsOf(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-");
    return set;
}

const QSet<char16_t>& RedactionRules::alnumCharacters()
{
    static const QSet<char16_t> set = unitsOf(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    return set;
}

QList<RedactionRule> RedactionRules::certainRules()
{
    const auto& token = tokenCharacters();
    const auto& alnum = alnumCharacters();
    const auto certain = RedactionTier::certain;
    QList<RedactionRule> rules;

    // 1. A complete private-key block.
    RedactionRule complete = rule(RedactionKind::privateKey, certain,
                                  kBeginBoundary + QStringLiteral(R"([\s\S]+?)") + kEndBoundary, { kPrivateKeyLabel });
    complete.requiredMarkers = { kEndKeyword };
    // No match can run past the last end boundary; stopping the search there
    // spares a scan to the end of the text from every begin boundary after it.
    complete.finder = [](const RedactionRule& self, const QString& text) {
        const qsizetype limit = lastEndBoundaryEnd(text);
        return limit < 0 ? QList<TextRange>() : self.patternMatches(text, limit);
    };
    rules.append(complete);

    // 2. A block cut off before its end: header lines are tried before base64
    // lines, so that "Proc-Type:", "DEK-Info:", "Version:" or "Comment:" lines
    // are taken whole and the key material after them stays covered.
    rules.append(rule(RedactionKind::privateKey, certain,
                      kBeginBoundary
                          + QStringLiteral(R"((?:[ \t]*\r?\n[ \t]*(?:[A-Za-z][A-Za-z-]*:[^\r\n]*|[A-Za-z0-9+/=]+)?)*)"),
                      { kPrivateKeyLabel }));

    // 3. A block whose beginning is missing.
    RedactionRule tail = rule(RedactionKind::privateKey, certain,
                              QStringLiteral(R"((?m)^[ \t]*(?:[A-Za-z0-9+/=]{4,}[ \t]*\r?\n[ \t]*)+)") + kEndBoundary,
                              { kPrivateKeyLabel });
    tail.requiredMarkers = { kEndKeyword };
    tail.finder = blockTails;
    rules.append(tail);

    // 4. OpenAI secret keys (project, service-account and admin forms) and the
    // Anthropic and OpenRouter keys that reuse the prefix.
    RedactionRule openAI = rule(RedactionKind::apiKey, certain,
                                QStringLiteral(R"(sk-(?:proj-|svcacct-|admin-|ant-|or-)?[A-Za-z0-9_-]{20,})"),
                                { RedactionChecks::secretKeyPrefix() });
    openAI.bound = token;
    openAI.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::notASlug(valueOf(text, range));
    };
    rules.append(openAI);

    // 5. GitHub classic tokens (personal, OAuth, user-to-server, server-to-server,
    // refresh), GitHub fine-grained tokens, GitLab personal access tokens.
    RedactionRule github = rule(RedactionKind::apiKey, certain,
                                QStringLiteral(R"(gh[pousr]_[A-Za-z0-9]{30,}|github_pat_[A-Za-z0-9_]{40,}|glpat-[A-Za-z0-9_-]{20,})"),
                                { QStringLiteral("gh"), QStringLiteral("github_pat_"), QStringLiteral("glpat-") });
    github.bound = token;
    rules.append(github);

    // 6. Google API keys.
    RedactionRule google = rule(RedactionKind::apiKey, certain, QStringLiteral(R"(AIza[0-9A-Za-z_-]{35})"),
                                { QStringLiteral("AIza") });
    google.bound = token;
    rules.append(google);

    // 7. Slack tokens: app, bot, workspace, user, refresh and session tokens.
    RedactionRule slack = rule(RedactionKind::apiKey, certain, QStringLiteral(R"(xox[abposr]-[0-9A-Za-z-]{10,})"),
                               { QStringLiteral("xox") });
    slack.bound = token;
    rules.append(slack);

    // 8. Stripe live secret and restricted keys.
    RedactionRule stripe = rule(RedactionKind::apiKey, certain, QStringLiteral(R"((?:sk|rk)_live_[0-9A-Za-z]{20,})"),
                                { QStringLiteral("_live_") });
    stripe.bound = token;
    rules.append(stripe);

    // 9. AWS access key IDs, long-term and temporary.
    RedactionRule aws = rule(RedactionKind::apiKey, certain, QStringLiteral(R"((?:AKIA|ASIA)[0-9A-Z]{16})"),
                             { QStringLiteral("AKIA"), QStringLiteral("ASIA") });
    aws.bound = alnum;
    rules.append(aws);

    // 10. Hugging Face, Groq, xAI, npm, PyPI, DigitalOcean and SendGrid.
    RedactionRule vendors = rule(
        RedactionKind::apiKey, certain,
        QStringLiteral(R"(hf_[A-Za-z0-9]{30,}|gsk_[A-Za-z0-9]{40,}|xai-[A-Za-z0-9]{40,}|npm_[A-Za-z0-9]{36}|)"
                       R"(pypi-[A-Za-z0-9_-]{50,}|dop_v1_[a-f0-9]{64}|SG\.[A-Za-z0-9_-]{22}\.[A-Za-z0-9_-]{43})"),
        { QStringLiteral("hf_"), QStringLiteral("gsk_"), QStringLiteral("xai-"), QStringLiteral("npm_"),
          QStringLiteral("pypi-"), QStringLiteral("dop_v1_"), QStringLiteral("SG.") });
    vendors.bound = token;
    rules.append(vendors);

    // 11. JSON Web Tokens: header and claims both open with the encoding of `{"`.
    // A token glued to a longer token is refused by the bound anyway; the
    // look-behind skips such starts at once instead of scanning the whole run
    // from each of them.
    RedactionRule jwt = rule(RedactionKind::token, certain,
                             QStringLiteral(R"((?<![A-Za-z0-9_-])eyJ[A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,})"),
                             { QStringLiteral("eyJ") });
    jwt.bound = token;
    rules.append(jwt);

    // 12. A password in the user part of a URL. The password may hold raw at
    // signs (pasted connection strings): it runs to the last one before the host.
    RedactionRule url = rule(RedactionKind::password, certain,
                             QStringLiteral(R"re((?<=[A-Za-z0-9+.-])://[^\s:@/?#"'<>]{0,256}:([^\s/?#"'<>]{3,})@)re"),
                             { QStringLiteral("://") });
    url.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::notAVariable(valueOf(text, range)) && RedactionChecks::hiddenInURL(text, range);
    };
    rules.append(url);

    // 13. The value of an authorization or cookie header line.
    RedactionRule header = rule(
        RedactionKind::secret, certain,
        QStringLiteral(R"((?im)^[ \t]*(?:[<>][ \t]*)?(?:authorization|proxy-authorization|cookie|set-cookie)[ \t]*:[ \t]*(\S[^\r\n]{7,}))"),
        {});
    header.foldMarkers = { QStringLiteral("authorization"), QStringLiteral("cookie") };
    header.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::headerValue(valueOf(text, range));
    };
    rules.append(header);

    return rules;
}

const QStringList& RedactionRules::cjkPasswordNames()
{
    static const QStringList words {
        QStringLiteral("密码"), QStringLiteral("密碼"), QStringLiteral("口令"), QStringLiteral("PIN码"),
        QStringLiteral("PIN碼"), QStringLiteral("PIN 码"), QStringLiteral("安全码"), QStringLiteral("安全碼"),
        QStringLiteral("パスワード"), QStringLiteral("暗証番号"), QStringLiteral("비밀번호"), QStringLiteral("암호"),
        QStringLiteral("비번"),
    };
    return words;
}

const QStringList& RedactionRules::cjkKeyNames()
{
    static const QStringList words {
        QStringLiteral("密钥"), QStringLiteral("密鑰"), QStringLiteral("秘钥"), QStringLiteral("秘鑰"),
        QStringLiteral("私钥"), QStringLiteral("私鑰"), QStringLiteral("金钥"), QStringLiteral("金鑰"),
        QStringLiteral("令牌"), QStringLiteral("权杖"), QStringLiteral("權杖"), QStringLiteral("授权码"),
        QStringLiteral("授權碼"), QStringLiteral("秘密鍵"), QStringLiteral("トークン"), QStringLiteral("シークレット"),
        QStringLiteral("APIキー"), QStringLiteral("アクセスキー"), QStringLiteral("토큰"), QStringLiteral("비밀키"),
        QStringLiteral("API 키"), QStringLiteral("API키"),
    };
    return words;
}

QString RedactionRules::cjkNamed(const QStringList& words)
{
    return QStringLiteral("(?i)(?:") + words.join(QLatin1Char('|'))
        + QStringLiteral(R"()[ \t]*(?:[:：=][ \t]*|[为為是][ \t]*[:：]?[ \t]*|は[ \t]*|는[ \t]*)?(?:\\?["'“「])?()")
        + QStringLiteral(R"([A-Za-z0-9_\-./+=~!@#%^&*]{3,63}[A-Za-z0-9_\-/+=~!@#%^&*]))");
}

QStringList RedactionRules::spellings(const QStringList& words)
{
    QStringList result;
    auto add = [&](const QString& form) {
        if (!result.contains(form))
            result.append(form);
    };
    for (const QString& word : words) {
        add(word);
        add(word.toLower());
        add(word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1).toLower());
    }
    return result;
}

QList<RedactionRule> RedactionRules::contextualRules()
{
    const auto contextual = RedactionTier::contextual;
    const auto& token = tokenCharacters();
    QList<RedactionRule> rules;

    // 14. A field whose name starts with a secret word.
    RedactionRule named = rule(
        RedactionKind::secret, contextual,
        QStringLiteral(R"((?i)(?:password|passwd|passphrase|secret|token|api[_-]?key|access[_-]?key|private[_-]?key|priv[_-]?key|credential)[A-Za-z0-9_.-]{0,64}(?:\\?["'])?[ \t]*[:=][ \t]*(?:\\?["'])?([A-Za-z0-9_\-./+=~!@#%^&*]{8,}))"),
        {});
    named.foldMarkers = { QStringLiteral("pass"), QStringLiteral("secret"), QStringLiteral("token"),
                          QStringLiteral("key"), QStringLiteral("credential") };
    named.field = true;
    named.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::secretValue(valueOf(text, range)) && RedactionChecks::fieldAt(text, range);
    };
    rules.append(named);

    // 15. An upper-case name ending in _KEY or _PASS, as in environment files.
    RedactionRule environment = rule(
        RedactionKind::secret, contextual,
        QStringLiteral(R"((?:^|[^A-Za-z0-9_.-])[A-Za-z0-9_.-]{0,64}_(?:KEY|PASS)(?:\\?["'])?[ \t]*[:=][ \t]*(?:\\?["'])?([A-Za-z0-9_\-./+=~!@#%^&*]{8,}))"),
        { QStringLiteral("_KEY"), QStringLiteral("_PASS") });
    environment.field = true;
    environment.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::secretValue(valueOf(text, range)) && RedactionChecks::notAPlainKey(text, range)
            && RedactionChecks::fieldAt(text, range);
    };
    rules.append(environment);

    // 16. A field named key.
    RedactionRule key = rule(
        RedactionKind::secret, contextual,
        QStringLiteral(R"((?i)(?:^|[^A-Za-z0-9_.-])(?:\\?["'])?key(?:\\?["'])?[ \t]*[:=][ \t]*(?:\\?["'])?([A-Za-z0-9_\-./+=~!@#%^&*]{16,}))"),
        {});
    key.foldMarkers = { QStringLiteral("key") };
    key.field = true;
    key.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::secretValue(valueOf(text, range)) && RedactionChecks::fieldAt(text, range);
    };
    rules.append(key);

    // 17. A value after a Chinese, Japanese or Korean password word.
    RedactionRule cjkPassword = rule(RedactionKind::password, contextual, cjkNamed(cjkPasswordNames()),
                                     spellings(cjkPasswordNames()));
    cjkPassword.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::notAVariable(valueOf(text, range));
    };
    rules.append(cjkPassword);

    // 18. A value after a Chinese, Japanese or Korean key or token word.
    RedactionRule cjkKey = rule(RedactionKind::secret, contextual, cjkNamed(cjkKeyNames()), spellings(cjkKeyNames()));
    cjkKey.accepts = &RedactionChecks::keyAt;
    rules.append(cjkKey);

    // 19. A value after an English secret word and a Chinese copula or a
    // full-width colon.
    RedactionRule copula = rule(
        RedactionKind::secret, contextual,
        QStringLiteral(R"((?i)(?:password|passwd|passphrase|secret|token|api[_-]?key|access[_-]?key|private[_-]?key|priv[_-]?key|credential|pwd|api[ ]key|access[ ]key|secret[ ]key|key|\bpin(?:[ ]?code)?)(?:\\?["'])?[ \t]*(?:[为為是][ \t]*[:：]?|：)[ \t]*(?:\\?["'“「])?([A-Za-z0-9_\-./+=~!@#%^&*]{3,}[A-Za-z0-9_\-/+=~!@#%^&*]))"),
        { QStringLiteral("为"), QStringLiteral("為"), QStringLiteral("是"), QStringLiteral("：") });
    copula.accepts = &RedactionChecks::keyAt;
    rules.append(copula);

    // 20. Keys of a short vendor tag, the secret-key infix and a body.
    RedactionRule tagged = rule(RedactionKind::apiKey, contextual, QStringLiteral(R"([a-z]{2,4}_sk_[A-Za-z0-9_-]{20,})"),
                                { QStringLiteral("_sk_") });
    tagged.bound = token;
    tagged.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::secretValue(valueOf(text, range));
    };
    rules.append(tagged);

    // 21. Private-app access tokens with their fixed four-character prefix.
    RedactionRule prefixed = rule(RedactionKind::apiKey, contextual,
                                  QStringLiteral(R"(pat-[A-Za-z0-9][A-Za-z0-9_-]{15,})"), { QStringLiteral("pat-") });
    prefixed.bound = token;
    prefixed.accepts = tagged.accepts;
    rules.append(prefixed);

    return rules;
}

QList<RedactionRule> RedactionRules::personalRules()
{
    const auto personal = RedactionTier::personal;
    const auto& alnum = alnumCharacters();
    QList<RedactionRule> rules;

    // 22. E-mail addresses.
    RedactionRule email = rule(RedactionKind::email, personal,
                               QStringLiteral(R"([A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,})"),
                               { QStringLiteral("@") });
    email.bound = unitsOf(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_%+-");
    email.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::realEmail(valueOf(text, range)) && RedactionChecks::emailAt(text, range);
    };
    rules.append(email);

    // 23. Mainland China resident identity numbers: region, birth date,
    // sequence and check character.
    RedactionRule identity = rule(
        RedactionKind::idCard, personal,
        QStringLiteral(R"([1-9][0-9]{5}(?:18|19|20)[0-9]{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12][0-9]|3[01])[0-9]{3}[0-9Xx])"), {});
    identity.bound = alnum;
    identity.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::chineseID(valueOf(text, range)) && !RedactionChecks::inDecimal(text, range);
    };
    rules.append(identity);

    // 24. Mainland China mobile numbers, with or without the country code.
    RedactionRule phone = rule(RedactionKind::phone, personal, QStringLiteral(R"((?:\+?86[- ]?)?1[3-9][0-9]{9})"), {});
    phone.bound = alnum;
    phone.accepts = &RedactionChecks::phoneAt;
    rules.append(phone);

    // 25. Bank card numbers, in groups of four digits.
    RedactionRule card = rule(RedactionKind::bankCard, personal,
                              QStringLiteral(R"([3-6][0-9]{3}(?:[ -]?[0-9]{4}){2,3}(?:[ -]?[0-9]{1,3})?)"), {});
    card.bound = alnum;
    card.accepts = [](const QString& text, TextRange range) {
        return RedactionChecks::luhn(valueOf(text, range)) && !RedactionChecks::inDecimal(text, range);
    };
    rules.append(card);

    return rules;
}

const QList<RedactionRule>& RedactionRules::all()
{
    // The tiers follow one another in the list: certain, contextual, personal.
    static const QList<RedactionRule> rules = [] {
        QList<RedactionRule> list;
        list += certainRules();
        list += contextualRules();
        list += personalRules();
        return list;
    }();
    return rules;
}

QList<RedactionSpan> RedactionRules::spans(const QString& text, const RedactionTiers& tiers)
{
    if (text.isEmpty())
        return {};
    return spans(text, tiers, all());
}

QList<RedactionSpan> RedactionRules::spans(const QString& text, const RedactionTiers& tiers,
                                           const QList<RedactionRule>& rules)
{
    if (text.isEmpty())
        return {};
    const qsizetype length = text.size();
    QList<RedactionSpan> candidates;
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const RedactionRule& current = rules.at(i);
        if (!tiers.contains(current.tier) || !current.mayMatch(text))
            continue;
        for (const TextRange& range : current.matches(text)) {
            if (range.length <= 0)
                continue;
            if (!current.bound.isEmpty()) {
                if (range.location > 0 && current.bound.contains(text.at(range.location - 1).unicode()))
                    continue;
                if (range.end() < length && current.bound.contains(text.at(range.end()).unicode()))
                    continue;
            }
            if (current.accepts && !current.accepts(text, range))
                continue;
            candidates.append(RedactionSpan { range, current.kind, int(i) });
        }
    }
    if (candidates.isEmpty())
        return {};

    candidates = RedactionChecks::withoutIDs(candidates, text);

    const QList<TextRange> hidden = RedactionMarks::hiddenRanges(text);
    if (!hidden.isEmpty()) {
        candidates.removeIf([&](const RedactionSpan& span) {
            return std::any_of(hidden.begin(), hidden.end(),
                               [&](const TextRange& range) { return range.intersects(span.range); });
        });
    }

    std::stable_sort(candidates.begin(), candidates.end(), [](const RedactionSpan& a, const RedactionSpan& b) {
        if (a.range.location != b.range.location)
            return a.range.location < b.range.location;
        if (a.range.length != b.range.length)
            return a.range.length > b.range.length;
        return a.order < b.order;
    });
    QList<RedactionSpan> kept;
    qsizetype end = 0;
    for (const RedactionSpan& span : candidates) {
        if (span.range.location >= end) {
            kept.append(span);
            end = span.range.end();
        }
    }
    return kept;
}

} // namespace zorvik
