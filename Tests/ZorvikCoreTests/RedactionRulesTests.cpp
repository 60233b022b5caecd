#include "Redaction/RedactionChecks.h"
#include "Redaction/RedactionError.h"
#include "Redaction/RedactionKind.h"
#include "Redaction/RedactionMarks.h"
#include "Redaction/RedactionRules.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace zorvik;

namespace {

const RedactionTiers kCertain { RedactionTier::certain };

QString describe(const QList<RedactionSpan>& spans)
{
    QStringList parts;
    for (const RedactionSpan& span : spans)
        parts << QStringLiteral("%1@%2+%3").arg(RedactionKinds::rawValue(span.kind)).arg(span.range.location).arg(span.range.length);
    return parts.join(QLatin1Char(' '));
}

RedactionRule customRule(RedactionKind kind, RedactionTier tier, const QString& pattern)
{
    RedactionRule rule;
    rule.kind = kind;
    rule.tier = tier;
    rule.regex = RedactionRule::compile(pattern);
    return rule;
}

struct CorpusCase {
    QString name;
    QString text;
    QString expected;
};

QList<CorpusCase> corpus(const QString& file)
{
    QFile input(QStringLiteral(ZORVIK_FIXTURES_DIR "/Redaction/") + file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QList<CorpusCase> cases;
    for (const QJsonValue& value : QJsonDocument::fromJson(input.readAll()).object().value(QStringLiteral("cases")).toArray()) {
        const QJsonObject entry = value.toObject();
        QStringList expected;
        for (const QJsonValue& span : entry.value(QStringLiteral("spans")).toArray()) {
            const QJsonObject object = span.toObject();
            expected << QStringLiteral("%1@%2+%3")
                            .arg(object.value(QStringLiteral("kind")).toString())
                            .arg(object.value(QStringLiteral("location")).toInt())
                            .arg(object.value(QStringLiteral("length")).toInt());
        }
        cases.append({ entry.value(QStringLiteral("name")).toString(), entry.value(QStringLiteral("text")).toString(),
                       expected.join(QLatin1Char(' ')) });
    }
    return cases;
}

// The guarantees the callers rely on: sorted, disjoint, not empty, inside the
// text, and the kind of the rule that found each span.
void expectWellFormed(const QList<RedactionSpan>& spans, const QString& text, const QString& name)
{
    qsizetype end = 0;
    for (const RedactionSpan& span : spans) {
        EXPECT_GE(span.range.location, end) << name.toStdString();
        EXPECT_GT(span.range.length, 0) << name.toStdString();
        EXPECT_EQ(RedactionRules::all().at(span.order).kind, span.kind) << name.toStdString();
        end = span.range.end();
    }
    EXPECT_LE(end, text.size()) << name.toStdString();
}

const RedactionTiers kAllTiers { RedactionTier::certain, RedactionTier::contextual, RedactionTier::personal };

} // namespace

TEST(RedactionRules, labelledCorpusGivesExactlyTheExpectedSpans)
{
    const QList<CorpusCase> cases = corpus(QStringLiteral("certain-corpus.json"));
    ASSERT_GT(cases.size(), 50);
    for (const CorpusCase& c : cases) {
        const QList<RedactionSpan> spans = RedactionRules::spans(c.text, kCertain);
        EXPECT_EQ(describe(spans), c.expected) << c.name.toStdString();
        expectWellFormed(spans, c.text, c.name);
        // The look-alikes of the certain tier are no secrets for the other tiers either.
        EXPECT_EQ(RedactionRules::spans(c.text, kAllTiers), spans) << c.name.toStdString();
    }
}

TEST(RedactionRules, contextualAndPersonalCorpusGivesExactlyTheExpectedSpans)
{
    const QList<CorpusCase> cases = corpus(QStringLiteral("contextual-personal-corpus.json"));
    ASSERT_GT(cases.size(), 80);
    for (const CorpusCase& c : cases) {
        const QList<RedactionSpan> spans = RedactionRules::spans(c.text, kAllTiers);
        EXPECT_EQ(describe(spans), c.expected) << c.name.toStdString();
        expectWellFormed(spans, c.text, c.name);

        // A tier set is honoured exactly.
        for (const RedactionSpan& span : RedactionRules::spans(c.text, { RedactionTier::certain, RedactionTier::contextual }))
            EXPECT_FALSE(RedactionKinds::isPersonal(span.kind)) << c.name.toStdString();
        for (const RedactionSpan& span : RedactionRules::spans(c.text, kCertain))
            EXPECT_LT(span.order, 13) << c.name.toStdString();
        for (const RedactionSpan& span : RedactionRules::spans(c.text, { RedactionTier::personal }))
            EXPECT_TRUE(RedactionKinds::isPersonal(span.kind)) << c.name.toStdString();
    }
}

TEST(RedactionRules, personalRulesNeverRunWithoutThePersonalTier)
{
    // The real personal rules, each with its acceptance test counted.
    auto calls = std::make_shared<int>(0);
    QList<RedactionRule> rules = RedactionRules::all();
    for (RedactionRule& rule : rules) {
        if (rule.tier != RedactionTier::personal)
            continue;
        rule.accepts = [calls, accepts = rule.accepts](const QString& text, TextRange range) {
            ++*calls;
            return accepts(text, range);
        };
    }
    const QString text = QStringLiteral("lin.wei@mailbox.cn 13912345678 110105199003071239 4532 0151 1283 0366 密码：Tr0ub4dor3x");
    const QList<RedactionSpan> some = RedactionRules::spans(text, { RedactionTier::certain, RedactionTier::contextual }, rules);
    EXPECT_EQ(*calls, 0);
    ASSERT_EQ(some.size(), 1);
    EXPECT_EQ(some.first().kind, RedactionKind::password);

    QList<RedactionKind> kinds;
    for (const RedactionSpan& span : RedactionRules::spans(text, kAllTiers, rules))
        kinds << span.kind;
    EXPECT_GE(*calls, 4);
    EXPECT_EQ(kinds, (QList<RedactionKind> { RedactionKind::email, RedactionKind::phone, RedactionKind::idCard,
                                            RedactionKind::bankCard, RedactionKind::password }));
}

TEST(RedactionRules, tiersEmptyTextAndOrder)
{
    const QString key = QStringLiteral("ghp_") + QString(36, QLatin1Char('a')).replace(5, 1, QLatin1Char('7'));
    EXPECT_TRUE(RedactionRules::spans(QString(), kCertain).isEmpty());
    EXPECT_TRUE(RedactionRules::spans(key, { RedactionTier::contextual, RedactionTier::personal }).isEmpty());
    const QList<RedactionSpan> spans = RedactionRules::spans(key, kCertain);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans.first().order, 4);
    ASSERT_EQ(RedactionRules::all().size(), 25);
    for (int i = 0; i < 25; ++i) {
        const RedactionTier expected = i < 13 ? RedactionTier::certain : i < 21 ? RedactionTier::contextual : RedactionTier::personal;
        EXPECT_EQ(RedactionRules::all().at(i).tier, expected) << i;
        EXPECT_EQ(RedactionRules::all().at(i).field, i >= 13 && i <= 15) << i;
    }
}

TEST(RedactionRules, completeBlockIsOneSpanAndHeadersDoNotStopACutBlock)
{
    const QString body = QStringLiteral("MIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX6Ppy1tPf9Cnzj4p4WGeKLs1Pt8Qu\nKUpRKfFLfRYC9AIKjbJTWit+CqvjWYzvQwECAwEAAQJAIJLixBy2qpFoS4DSmoEm\n");
    const QString complete = QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n") + body + QStringLiteral("-----END RSA PRIVATE KEY-----");
    const QList<RedactionSpan> whole = RedactionRules::spans(QStringLiteral("a ") + complete + QStringLiteral(" b"), kCertain);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole.first().range, (TextRange { 2, complete.size() }));
    EXPECT_EQ(whole.first().order, 0);

    // Two end boundaries sharing their hyphens: the block ends with the first.
    const QString shared = QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + body
        + QStringLiteral("-----END X PRIVATE KEY-----END PRIVATE KEY-----");
    const QList<RedactionSpan> sharedSpans = RedactionRules::spans(shared, kCertain);
    ASSERT_EQ(sharedSpans.size(), 1);
    EXPECT_EQ(sharedSpans.first().range.location, 0);
    EXPECT_EQ(sharedSpans.first().range.length, shared.indexOf(QStringLiteral("-----END X")) + 27);

    const QString cut = QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: DES-EDE3-CBC,9F2A01\n\n") + body;
    const QList<RedactionSpan> cutSpans = RedactionRules::spans(cut, kCertain);
    ASSERT_EQ(cutSpans.size(), 1);
    EXPECT_EQ(cutSpans.first().order, 1);
    EXPECT_EQ(cutSpans.first().range, (TextRange { 0, cut.size() }));
}

TEST(RedactionRules, urlPasswordWithRawAtSignsIsNotLeftToTheEmailRule)
{
    // An e-mail rule as the personal tier writes it, after the certain rules.
    QList<RedactionRule> rules = RedactionRules::certainRules();
    RedactionRule email = customRule(RedactionKind::email, RedactionTier::personal,
                                     QStringLiteral(R"([A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,})"));
    email.markers = { QStringLiteral("@") };
    rules.append(email);
    const RedactionTiers tiers { RedactionTier::certain, RedactionTier::personal };

    struct Case {
        QString text;
        QString password;
    };
    const QList<Case> cases {
        { QStringLiteral("postgresql://app:pa@ss.word@db.example.com/main"), QStringLiteral("pa@ss.word") },
        { QStringLiteral("mongodb+srv://ops:S3@cr@t@cluster0.example.net/?retry=true"), QStringLiteral("S3@cr@t") },
        { QStringLiteral("amqp://guest:x@y@queue.example.org"), QStringLiteral("x@y") },
    };
    for (const Case& c : cases) {
        const QList<RedactionSpan> spans = RedactionRules::spans(c.text, tiers, rules);
        ASSERT_EQ(spans.size(), 1) << c.text.toStdString();
        EXPECT_EQ(spans.first().kind, RedactionKind::password);
        EXPECT_EQ(c.text.mid(spans.first().range.location, spans.first().range.length), c.password);
    }
}

TEST(RedactionRules, overlapSweepAndHiddenText)
{
    QList<RedactionRule> rules {
        customRule(RedactionKind::token, RedactionTier::certain, QStringLiteral("abc")),
        customRule(RedactionKind::secret, RedactionTier::certain, QStringLiteral("abc")),
        customRule(RedactionKind::password, RedactionTier::certain, QStringLiteral("bcdefg")),
        customRule(RedactionKind::apiKey, RedactionTier::certain, QStringLiteral("xyz+")),
    };
    // Same range: the earlier rule wins; a later, longer candidate that starts
    // inside a kept span is dropped.
    const QList<RedactionSpan> spans = RedactionRules::spans(QStringLiteral("abcdefg"), kCertain, rules);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans.first(), (RedactionSpan { { 0, 3 }, RedactionKind::token, 0 }));

    // A candidate that touches a placeholder or mark is dropped, even past it.
    EXPECT_TRUE(RedactionRules::spans(QStringLiteral("xyz[REDACTED:X]"), kCertain, { customRule(RedactionKind::apiKey, RedactionTier::certain, QStringLiteral(R"(xyz\S+)")) }).isEmpty());
    const QList<RedactionSpan> apart = RedactionRules::spans(QStringLiteral("xyzz {{TOKEN_abcdefgh}}"), kCertain, rules);
    ASSERT_EQ(apart.size(), 1);
    EXPECT_EQ(apart.first().range, (TextRange { 0, 4 }));
}

TEST(RedactionRules, markersBoundsAndFieldRestart)
{
    RedactionRule marked = customRule(RedactionKind::secret, RedactionTier::certain, QStringLiteral("[0-9]{4}"));
    marked.foldMarkers = { QStringLiteral("pin") };
    marked.bound = RedactionRules::alnumCharacters();
    EXPECT_TRUE(RedactionRules::spans(QStringLiteral("code 1234"), kCertain, { marked }).isEmpty());
    EXPECT_EQ(RedactionRules::spans(QStringLiteral("PIN 1234 x12345"), kCertain, { marked }).size(), 1);

    RedactionRule required = marked;
    required.foldMarkers.clear();
    required.requiredMarkers = { QStringLiteral("a"), QStringLiteral("b") };
    EXPECT_TRUE(RedactionRules::spans(QStringLiteral("a 1234"), kCertain, { required }).isEmpty());
    EXPECT_EQ(RedactionRules::spans(QStringLiteral("a b 1234"), kCertain, { required }).size(), 1);

    // A field whose value is empty does not take the next assignment as its
    // value; that assignment is judged on its own.
    RedactionRule field = customRule(RedactionKind::secret, RedactionTier::contextual,
                                     QStringLiteral(R"((?i)(?:password|token)[A-Za-z0-9_.-]{0,64}[ \t]*[:=][ \t]*([A-Za-z0-9_\-./+=~!@#%^&*]{8,}))"));
    field.field = true;
    const QString line = QStringLiteral("PASSWORD= TOKEN=Abc123456789");
    const QList<TextRange> ranges = field.matches(line);
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(line.mid(ranges.first().location, ranges.first().length), QStringLiteral("Abc123456789"));
    field.field = false;
    EXPECT_EQ(line.mid(field.matches(line).first().location, field.matches(line).first().length), QStringLiteral("TOKEN=Abc123456789"));
}

TEST(RedactionRules, failuresAreNeverReadAsNoSecretFound)
{
    try {
        RedactionRule::compile(QStringLiteral("(unclosed"));
        FAIL() << "an invalid pattern compiled";
    } catch (const RedactionError& error) {
        EXPECT_EQ(error.errorCase(), RedactionError::Case::patternInvalid);
        EXPECT_FALSE(error.message().isEmpty());
    }

    // Backtracking state that outgrows ICU's stack limit: the search stops with
    // an error, and the span finder reports it rather than an empty list.
    const RedactionRule deep = customRule(RedactionKind::secret, RedactionTier::certain, QStringLiteral("(?:a|b)*c"));
    const QString text = QString(4000000, QLatin1Char('a'));
    try {
        RedactionRules::spans(text, kCertain, { deep });
        FAIL() << "matching failure read as no secret";
    } catch (const RedactionError& error) {
        EXPECT_EQ(error.errorCase(), RedactionError::Case::matchingFailed);
    }
}

TEST(RedactionKinds, labelsAndPersonalFlag)
{
    ASSERT_EQ(RedactionKinds::allCases().size(), 9);
    for (RedactionKind kind : RedactionKinds::allCases())
        EXPECT_EQ(RedactionKinds::fromRawValue(RedactionKinds::rawValue(kind)), kind);
    EXPECT_EQ(RedactionKinds::fromRawValue(QStringLiteral("email")), std::nullopt);
    EXPECT_EQ(RedactionKinds::fromRawValue(QStringLiteral("ID_CARD")), RedactionKind::idCard);
    EXPECT_TRUE(RedactionKinds::isPersonal(RedactionKind::email));
    EXPECT_FALSE(RedactionKinds::isPersonal(RedactionKind::secret));
    EXPECT_EQ(RedactionMarks::marker(RedactionKind::apiKey), QStringLiteral("[REDACTED:API_KEY]"));
    EXPECT_EQ(RedactionMarks::placeholder(RedactionKind::bankCard, QStringLiteral("abcd2345")), QStringLiteral("{{BANK_CARD_abcd2345}}"));
}

TEST(RedactionMarks, hiddenRangesAndPlaceholders)
{
    struct Case {
        QString text;
        QList<TextRange> hidden;
        bool placeholder;
    };
    const QList<Case> cases {
        { QStringLiteral("a [REDACTED:API_KEY] b {{EMAIL_abcdefgh}}"), { { 2, 18 }, { 23, 18 } }, true },
        { QStringLiteral("[REDACTED:NOT_A_KIND]"), { { 0, 21 } }, false },
        { QStringLiteral("{{email_abcdefgh}} {{EMAIL_abcdefgH}} {{EMAIL_abcdefg8}} {{EMAIL_abcdefg}}"), {}, false },
        { QStringLiteral("{{ID_CARD_z2z3z4z5}}"), { { 0, 20 } }, true },
        { QStringLiteral("[REDACTED:lower]"), {}, false },
        { QStringLiteral("plain"), {}, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RedactionMarks::hiddenRanges(c.text), c.hidden) << c.text.toStdString();
        EXPECT_EQ(RedactionMarks::hasPlaceholder(c.text), c.placeholder) << c.text.toStdString();
    }
}

TEST(RedactionChecks, valueChecks)
{
    EXPECT_FALSE(RedactionChecks::notAVariable(QString()));
    for (const char* value : { "$HOME_DIR", "%APPDATA%", "{secret}", "<pw>", "[x]", "*abc", "****", "xX..x" })
        EXPECT_FALSE(RedactionChecks::notAVariable(QString::fromUtf8(value))) << value;
    EXPECT_TRUE(RedactionChecks::notAVariable(QStringLiteral("x1")));

    EXPECT_FALSE(RedactionChecks::notASlug(QStringLiteral("sk-learn-model-selection-utils")));
    EXPECT_TRUE(RedactionChecks::notASlug(QStringLiteral("sk-0123abcdef-4567-89ab")));
    EXPECT_TRUE(RedactionChecks::notASlug(QStringLiteral("sk-learn-Model-selection")));
    EXPECT_TRUE(RedactionChecks::notASlug(QStringLiteral("sk-learn-averyverylongwordpart")));

    struct Header {
        const char* value;
        bool accepted;
    };
    for (const Header& h : std::initializer_list<Header> {
             { "Bearer abc123defg", true }, { "Bearer abcdefghij", false }, { "Bearer ab1", false },
             { "  Token\tzz-zz-zz-zz  ", true }, { "a=1; b=2", true }, { "a=1; b=2; Secure", false },
             { "please accept cookies", false }, { "=x; a=1 b", false }, { "Bearer $TOKEN", false },
             { "abc123defg", true }, { "*** ***", false } })
        EXPECT_EQ(RedactionChecks::headerValue(QString::fromUtf8(h.value)), h.accepted) << h.value;
}

TEST(RedactionChecks, urlPasswordAndIdentifierFilter)
{
    auto passwordIn = [](const QString& text, const QString& password) {
        return RedactionChecks::hiddenInURL(text, TextRange { text.indexOf(QLatin1Char(':') + password + QLatin1Char('@')) + 1, password.size() });
    };
    EXPECT_TRUE(passwordIn(QStringLiteral("https://bob:s3cret@example.com"), QStringLiteral("s3cret")));
    EXPECT_FALSE(passwordIn(QStringLiteral("https://bob:bob@example.com"), QStringLiteral("bob")));
    EXPECT_FALSE(passwordIn(QStringLiteral("https://bob:example@example.com"), QStringLiteral("example")));
    EXPECT_FALSE(passwordIn(QStringLiteral("https://bob:wiki@host.org/wiki?x=1"), QStringLiteral("wiki")));
    EXPECT_TRUE(passwordIn(QStringLiteral("https://bob:wiki@host.org) wiki"), QStringLiteral("wiki")));

    const QString text = QStringLiteral("id=550e8400-e29b-41d4-a716-446655440000 key: 0123456789abcdef0123456789abcdef");
    const qsizetype uuidAt = text.indexOf(QStringLiteral("550e"));
    const qsizetype hexAt = text.indexOf(QStringLiteral("0123"));
    const QList<RedactionSpan> spans {
        { { uuidAt + 9, 4 }, RedactionKind::phone, 0 },        // inside a UUID: dropped
        { { uuidAt + 9, 4 }, RedactionKind::apiKey, 1 },       // keys are never dropped
        { { uuidAt, 36 }, RedactionKind::secret, 2 },          // exactly a UUID named "id": kept
        { { hexAt, 32 }, RedactionKind::secret, 3 },           // exactly a hex run named "key": dropped
        { { hexAt, 32 }, RedactionKind::email, 4 },            // personal data that is an identifier: dropped
        { { 0, 2 }, RedactionKind::secret, 5 },                // no identifier run: kept
    };
    QList<int> kept;
    for (const RedactionSpan& span : RedactionChecks::withoutIDs(spans, text))
        kept << span.order;
    EXPECT_EQ(kept, (QList<int> { 1, 2, 5 }));
    EXPECT_EQ(RedactionChecks::fieldName(text.indexOf(QStringLiteral("0123")), text), QStringLiteral("key"));
}
