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
    // A complete block ends with an end boundary: a begin boundary after the
    // last one can never match, and would otherwise search to the end of the
    // text for one (quadratic in the number of such begin boundaries).
    complete.searchEnd = [](const QString& text) -> qsizetype {
        static const RedactionPattern endBoundary(kEndBoundary);
        // Boundaries may share their hyphens ("…KEY-----END …"): each search
        // resumes on the last five hyphens of the boundary before.
        qsizetype last = 0;
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype found = -1;
            endBoundary.forEachMatch(text, from, [&](const RedactionPattern::Match& match) {
                found = match.whole.end();
                return false;
            });
            if (found < 0)
                break;
            last = found;
            from = found - 5;
        }
        return last;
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
    RedactionRule jwt = rule(RedactionKind::token, certain,
                             QStringLiteral(R"(eyJ[A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,})"),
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
