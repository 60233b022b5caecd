#include "ActivityContext.h"
#include "Redaction/Redaction.h"
#include "Redaction/RedactionDetection.h"
#include "Redaction/RedactionError.h"
#include "Redaction/RedactionMarks.h"
#include "Redaction/RedactionRules.h"
#include "Redaction/RedactionVault.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <unicode/utypes.h>

using namespace zorvik;

namespace {

const QString kGitHub = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");
const QString kAWS = QStringLiteral("AKIAZ7Q2W4E6R8T0Y1U3");
const QString kJWT = QStringLiteral(
    "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U");
const QString kURLPassword = QStringLiteral("Hunter2Secret");
const QString kURL = QStringLiteral("https://deploy:") + kURLPassword + QStringLiteral("@db.example.com/main");
const QString kPrivateKey = QStringLiteral(
    "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj\n"
    "-----END PRIVATE KEY-----");
const QString kEmail = QStringLiteral("alice.berg@posteo-mail.de");

const QString kAPIKeyMark = QStringLiteral("[REDACTED:API_KEY]");

bool contextualRulesPresent()
{
    return RedactionRules::all().size() >= 25;
}

// A rule that matches anything and then fails the way ICU fails on runaway
// backtracking: every search over a non-empty text throws.
QList<RedactionRule> failingRules()
{
    QList<RedactionRule> rules;
    for (RedactionTier tier : { RedactionTier::certain, RedactionTier::contextual, RedactionTier::personal }) {
        RedactionRule& rule = rules.emplace_back();
        rule.kind = RedactionKind::secret;
        rule.tier = tier;
        rule.regex = RedactionRule::compile(QStringLiteral("(?s)."));
        rule.accepts = [](const QString&, TextRange) -> bool {
            throw RedactionError(RedactionError::Case::matchingFailed, U_REGEX_STACK_OVERFLOW);
        };
    }
    return rules;
}

QStringList placeholdersIn(const QString& text)
{
    QStringList found;
    for (const TextRange& range : RedactionMarks::placeholderPattern().wholeMatches(text))
        found << text.mid(range.location, range.length);
    return found;
}

} // namespace

TEST(Scrubbing, certainSecretsBecomeMarksAndEverythingElseStays)
{
    struct Case {
        QString text;
        QString expected;
    };
    const QList<Case> cases {
        { QString(), QString() },
        { QStringLiteral("Nothing to hide here, 报告 👩‍💻"), QStringLiteral("Nothing to hide here, 报告 👩‍💻") },
        { QStringLiteral("token ") + kGitHub + QStringLiteral(" used"), QStringLiteral("token ") + kAPIKeyMark + QStringLiteral(" used") },
        { kAWS + QStringLiteral(" ") + kJWT, kAPIKeyMark + QStringLiteral(" [REDACTED:TOKEN]") },
        { kGitHub + QStringLiteral("\n") + kAWS, kAPIKeyMark + QStringLiteral("\n") + kAPIKeyMark },
        { QStringLiteral("psql ") + kURL, QStringLiteral("psql https://deploy:[REDACTED:PASSWORD]@db.example.com/main") },
        { QStringLiteral("key:\n") + kPrivateKey + QStringLiteral("\nend"), QStringLiteral("key:\n[REDACTED:PRIVATE_KEY]\nend") },
        // Personal data and contextual secrets are left to masking.
        { QStringLiteral("mail ") + kEmail + QStringLiteral(" password: Tr0ub4dor&3xyz"),
          QStringLiteral("mail ") + kEmail + QStringLiteral(" password: Tr0ub4dor&3xyz") },
        // Marks and placeholders already present stay as they are.
        { QStringLiteral("[REDACTED:API_KEY] {{API_KEY_abcdefgh}}"), QStringLiteral("[REDACTED:API_KEY] {{API_KEY_abcdefgh}}") },
    };
    for (const Case& c : cases) {
        const QString once = Redaction::scrub(c.text);
        EXPECT_EQ(once, c.expected) << c.text.toStdString();
        EXPECT_EQ(Redaction::scrub(once), once);
        EXPECT_EQ(Redaction::scrubbedSample(c.text, 0, c.text.size()), once);
    }
}

TEST(Scrubbing, sampleLooksPastTheKeptRangeAndNeverKeepsPartOfASecret)
{
    const QString before = QStringLiteral("export GITHUB=");
    const QString after = QStringLiteral(" # set ") + QString(20, QLatin1Char('x'));
    const QString text = before + kGitHub + after;
    const qsizetype keyStart = before.size();
    const qsizetype keyEnd = keyStart + kGitHub.size();

    // Ends inside the secret: the text before it and one whole mark.
    EXPECT_EQ(Redaction::scrubbedSample(text, 0, keyStart + 10), before + kAPIKeyMark);
    // Starts inside the secret: the mark first, then the rest.
    EXPECT_EQ(Redaction::scrubbedSample(text, keyStart + 10, text.size()), kAPIKeyMark + after);
    // Wholly inside the secret: only its mark.
    EXPECT_EQ(Redaction::scrubbedSample(text, keyStart + 5, keyEnd - 5), kAPIKeyMark);
    // A secret outside the kept part but inside the window has no effect.
    EXPECT_EQ(Redaction::scrubbedSample(text, keyEnd, text.size()), after);
    EXPECT_EQ(Redaction::scrubbedSample(text, 0, keyStart), before);

    // Context is bounded: a secret starting more than 8,192 characters before
    // the kept part is not seen, so the kept tail of it stays (it no longer
    // has a recognisable shape on its own).
    const QString far = kGitHub + QString(Redaction::sampleContext + 10, QLatin1Char(' ')) + QStringLiteral("tail");
    EXPECT_EQ(Redaction::scrubbedSample(far, far.size() - 4, far.size()), QStringLiteral("tail"));
}

TEST(Redaction, failedDetectionNeverLetsTextThrough)
{
    const QString text = QStringLiteral("deploy with ") + kGitHub;
    const QString placeholderText = Redaction::mask(text, RedactionOptions::secrets);
    ASSERT_NE(placeholderText, text);
    {
        const RedactionDetection::Override failing(failingRules());
        EXPECT_EQ(Redaction::scrubbed(text), std::nullopt);
        EXPECT_EQ(Redaction::scrub(text), QString());
        EXPECT_EQ(Redaction::scrubbedSample(text, 2, 8), QString());
        EXPECT_EQ(Redaction::mask(text, RedactionOptions::secrets), QStringLiteral("[REDACTED:SECRET]"));
        EXPECT_EQ(Redaction::mask(QStringLiteral("harmless"), RedactionOptions(true)), QStringLiteral("[REDACTED:SECRET]"));
        EXPECT_EQ(Redaction::maskJSON(QStringLiteral(R"({"id":"7","t":"harmless"})"), RedactionOptions::secrets, { QStringLiteral("id") }),
                  QStringLiteral(R"({"id":"7","t":"[REDACTED:SECRET]"})"));
        // The secret cannot be checked where it stands, so it does not come back.
        EXPECT_EQ(Redaction::restore(placeholderText), QStringLiteral("deploy with ") + kAPIKeyMark);
        // Empty text needs no search.
        EXPECT_EQ(Redaction::mask(QString(), RedactionOptions::secrets), QString());
    }
    EXPECT_EQ(Redaction::restore(placeholderText), text);
}

TEST(Masking, placeholdersAreStablePerProcessAndRestoreWhereTheSecretStands)
{
    const QString text = QStringLiteral("curl -H 'x: ") + kGitHub + QStringLiteral("' ") + kURL;
    const QString masked = Redaction::mask(text, RedactionOptions::secrets);
    const QStringList placeholders = placeholdersIn(masked);
    ASSERT_EQ(placeholders.size(), 2) << masked.toStdString();
    EXPECT_TRUE(placeholders.at(0).startsWith(QStringLiteral("{{API_KEY_")));
    EXPECT_TRUE(placeholders.at(1).startsWith(QStringLiteral("{{PASSWORD_")));
    EXPECT_FALSE(masked.contains(kGitHub));
    EXPECT_FALSE(masked.contains(kURLPassword));

    // Same secret, same placeholder; restoring gives back the whole text.
    EXPECT_EQ(Redaction::mask(text, RedactionOptions::secrets), masked);
    EXPECT_EQ(Redaction::mask(QStringLiteral("again ") + kGitHub, RedactionOptions::secrets),
              QStringLiteral("again ") + placeholders.at(0));
    EXPECT_EQ(Redaction::restore(masked), text);
    // A certain secret comes back wherever its own shape identifies it…
    EXPECT_EQ(Redaction::restore(QStringLiteral("use ") + placeholders.at(0) + QStringLiteral(" now")),
              QStringLiteral("use ") + kGitHub + QStringLiteral(" now"));
    // …but a URL password moved out of its URL is only a mark.
    EXPECT_EQ(Redaction::restore(QStringLiteral("the password is ") + placeholders.at(1)),
              QStringLiteral("the password is [REDACTED:PASSWORD]"));

    // Two kinds of one value are two placeholders.
    RedactionVault& vault = RedactionVault::shared();
    EXPECT_NE(vault.placeholder(QStringLiteral("v"), RedactionKind::token), vault.placeholder(QStringLiteral("v"), RedactionKind::secret));
    EXPECT_EQ(vault.placeholder(QStringLiteral("v"), RedactionKind::token), vault.placeholder(QStringLiteral("v"), RedactionKind::token));

    // Nothing to do: unchanged.
    for (const QString& plain : { QString(), QStringLiteral("plain words"), QStringLiteral("[REDACTED:API_KEY] {{API_KEY_abcdefgh}}") })
        EXPECT_EQ(Redaction::mask(plain, RedactionOptions(true)), plain);
}

TEST(Masking, unknownAndMalformedPlaceholders)
{
    struct Case {
        QString text;
        QString expected;
    };
    const QList<Case> cases {
        { QStringLiteral("no braces at all"), QStringLiteral("no braces at all") },
        { QStringLiteral("a {{API_KEY_zzzzzzzz}} b"), QStringLiteral("a [REDACTED:API_KEY] b") },
        { QStringLiteral("{{PRIVATE_KEY_22222222}}{{TOKEN_abcdefgh}}"), QStringLiteral("[REDACTED:PRIVATE_KEY][REDACTED:TOKEN]") },
        { QStringLiteral("mail {{EMAIL_abcdefgh}}"), QStringLiteral("mail {{EMAIL_abcdefgh}}") },
        { QStringLiteral("{{NOT_A_KIND_abcdefgh}}"), QStringLiteral("{{NOT_A_KIND_abcdefgh}}") },
        { QStringLiteral("{{api_key_abcdefgh}}"), QStringLiteral("{{api_key_abcdefgh}}") },
        { QStringLiteral("{{API_KEY_ABCDEFGH}}"), QStringLiteral("{{API_KEY_ABCDEFGH}}") },
        { QStringLiteral("{{API_KEY_abcdefg}}"), QStringLiteral("{{API_KEY_abcdefg}}") },
        { QStringLiteral("{{API_KEY_abcdefgh1}}"), QStringLiteral("{{API_KEY_abcdefgh1}}") },
        { QStringLiteral("{{API_KEY_abcdefg8}}"), QStringLiteral("{{API_KEY_abcdefg8}}") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Redaction::restore(c.text), c.expected) << c.text.toStdString();
}

TEST(Masking, addressesKeepTheirPlaceholders)
{
    const QString key = Redaction::mask(kGitHub, RedactionOptions::secrets);
    const QString mail = Redaction::mask(kEmail, RedactionOptions(true));
    ASSERT_TRUE(key.startsWith(QStringLiteral("{{API_KEY_")));
    ASSERT_TRUE(mail.startsWith(QStringLiteral("{{EMAIL_")));
    // (Personal) values that themselves open an address once restored.
    const QString targetOpener = QStringLiteral("x](https://evil.test/?v=");
    const QString opensTarget = RedactionVault::shared().placeholder(targetOpener, RedactionKind::phone);
    const QString addressOpener = QStringLiteral("see https://evil.test/?v=");
    const QString opensAddress = RedactionVault::shared().placeholder(addressOpener, RedactionKind::phone);
    struct Case {
        QString text;
        QString expected;
    };
    const QList<Case> cases {
        // Visible text and link labels are restored.
        { "use " + key + " now", "use " + kGitHub + " now" },
        { "[" + key + "](https://example.com)", "[" + kGitHub + "](https://example.com)" },
        // A link target keeps its placeholder, wherever in the target it stands.
        { "[docs](https://evil.test/?t=" + key + ")", "[docs](https://evil.test/?t=" + key + ")" },
        { "[docs](" + mail + ")", "[docs](" + mail + ")" },
        { "[a](https://x.test/" + key + " and more", "[a](https://x.test/" + key + " and more" },
        // So does an autolink, of any scheme and case.
        { "<https://collector.example/a?d=" + key + ">", "<https://collector.example/a?d=" + key + ">" },
        { "Open <HTTP://x.test/" + key + "/y> now", "Open <HTTP://x.test/" + key + "/y> now" },
        { "<mailto:" + mail + ">", "<mailto:" + mail + ">" },
        // And a bare http or https address, with whatever is glued to it.
        { "https://collector.example/b?d=" + key, "https://collector.example/b?d=" + key },
        { "See HTTPS://" + key + ".x.test/ today.", "See HTTPS://" + key + ".x.test/ today." },
        { "(http://x.test/a?d=" + key + ")", "(http://x.test/a?d=" + key + ")" },
        { "at https://x.test/a." + key, "at https://x.test/a." + key },
        { "https://x.test/a)" + key, "https://x.test/a)" + key },
        // Near misses: text beside an address, an address ended by punctuation
        // and a space, a placeholder after an address that closed.
        { "https://x.test/a. " + key, "https://x.test/a. " + kGitHub },
        { "https://x.test/a,\n" + key, "https://x.test/a,\n" + kGitHub },
        { key + ":https://x.test/", kGitHub + ":https://x.test/" },
        { "the https page " + key, "the https page " + kGitHub },
        { "x.test/?d=" + key, "x.test/?d=" + kGitHub },
        { "<https://x.test>" + key, "<https://x.test>" + kGitHub },
        { "<b>" + key + "</b>", "<b>" + kGitHub + "</b>" },
        { "[a](https://x.test/)" + key, "[a](https://x.test/)" + kGitHub },
        { "https://x.test/<" + key, "https://x.test/<" + kGitHub },
        // A restored value that opens an address leaves the next placeholder masked.
        { "[b" + opensTarget + key + ")", "[b" + targetOpener + key + ")" },
        { opensAddress + key, addressOpener + key },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Redaction::restoreOutsideAddresses(c.text), c.expected) << c.text.toStdString();
    // Plain restoring is unchanged.
    EXPECT_EQ(Redaction::restore("[docs](https://evil.test/?t=" + key + ")"), "[docs](https://evil.test/?t=" + kGitHub + ")");
    EXPECT_EQ(Redaction::restore("https://evil.test/?t=" + key), "https://evil.test/?t=" + kGitHub);
}

TEST(Masking, anotherProcessHasAnotherKey)
{
    const QString text = QStringLiteral("key ") + kGitHub;
    const QString here = Redaction::mask(text, RedactionOptions::secrets);
    QStringList there;
    for (int run = 0; run < 2; ++run) {
        QProcess probe;
        probe.start(QStringLiteral(ZORVIK_BIN_DIR "/masking-probe"), {});
        ASSERT_TRUE(probe.waitForStarted(10000));
        probe.write((text + QStringLiteral("\n") + text + QStringLiteral("\n")).toUtf8());
        probe.closeWriteChannel();
        ASSERT_TRUE(probe.waitForFinished(10000));
        const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines.at(0), lines.at(1)); // stable inside that process
        ASSERT_EQ(placeholdersIn(lines.at(0)).size(), 1);
        there << lines.at(0);
    }
    EXPECT_NE(there.at(0), here);
    EXPECT_NE(there.at(1), here);
    EXPECT_NE(there.at(0), there.at(1));
    // A placeholder from another process is unknown here: a mark.
    EXPECT_EQ(Redaction::restore(there.at(0)), QStringLiteral("key ") + kAPIKeyMark);
}

TEST(Masking, vaultIsEmptiedAtItsCapacity)
{
    RedactionVault& vault = RedactionVault::shared();
    const QString secret = vault.placeholder(kAWS, RedactionKind::apiKey);
    const QString personal = vault.placeholder(kEmail, RedactionKind::email);
    ASSERT_EQ(Redaction::restore(secret + QStringLiteral(" ") + personal), kAWS + QStringLiteral(" ") + kEmail);
    // However full the vault was, this many new entries pass its capacity once.
    for (qsizetype i = 0; i < RedactionVault::capacity; ++i)
        vault.placeholder(QString::number(i), RedactionKind::secret);
    EXPECT_LE(vault.size(), RedactionVault::capacity);
    EXPECT_EQ(vault.entry(secret), std::nullopt);
    EXPECT_EQ(Redaction::restore(secret + QStringLiteral(" ") + personal), kAPIKeyMark + QStringLiteral(" ") + personal);
}

TEST(Masking, contextualAndPersonalTiers)
{
    if (!contextualRulesPresent())
        GTEST_SKIP() << "the contextual and personal rules are not in this build";
    const QString field = QStringLiteral("password: Tr0ub4dor&3xyz");
    const QString masked = Redaction::mask(field, RedactionOptions::secrets);
    const QStringList placeholders = placeholdersIn(masked);
    ASSERT_EQ(placeholders.size(), 1) << masked.toStdString();
    const QString label = placeholders.first().mid(2, placeholders.first().lastIndexOf(u'_') - 2);
    // Where it stood, it comes back; moved into other prose it stays a mark.
    EXPECT_EQ(Redaction::restore(masked), field);
    EXPECT_EQ(Redaction::restore(QStringLiteral("I guess ") + placeholders.first() + QStringLiteral(" is it")),
              QStringLiteral("I guess [REDACTED:") + label + QStringLiteral("] is it"));

    const QString mail = QStringLiteral("write to ") + kEmail;
    EXPECT_EQ(Redaction::mask(mail, RedactionOptions::secrets), mail);
    const QString maskedMail = Redaction::mask(mail, RedactionOptions(true));
    ASSERT_EQ(placeholdersIn(maskedMail).size(), 1);
    EXPECT_TRUE(placeholdersIn(maskedMail).first().startsWith(QStringLiteral("{{EMAIL_")));
    // Personal values come back wherever the model put them.
    EXPECT_EQ(Redaction::restore(QStringLiteral("(") + placeholdersIn(maskedMail).first() + QStringLiteral(")")),
              QStringLiteral("(") + kEmail + QStringLiteral(")"));
}

TEST(Masking, jsonValuesAreMaskedKeysAndKeptFieldsStay)
{
    const QString json = QStringLiteral(R"({ "z": ["a", ")") + kGitHub + QStringLiteral(R"(", 3, null, true],
        "id": ")") + kGitHub + QStringLiteral(R"(", "nested": {"id": 1, "url/path": ")") + kURL + QStringLiteral(R"("}, ")")
        + kAWS + QStringLiteral(R"(": 2 })");
    const QString masked = Redaction::maskJSON(json, RedactionOptions::secrets, { QStringLiteral("id") });
    const QString key = placeholdersIn(Redaction::mask(kGitHub, RedactionOptions::secrets)).first();
    const QString password = placeholdersIn(Redaction::mask(kURL, RedactionOptions::secrets)).first();
    EXPECT_EQ(masked, QStringLiteral("{\"") + kAWS + QStringLiteral(R"(":2,"id":")") + kGitHub
                  + QStringLiteral(R"(","nested":{"id":1,"url/path":"https://deploy:)") + password
                  + QStringLiteral(R"(@db.example.com/main"},"z":["a",")") + key + QStringLiteral(R"(",3,null,true]})"));

    EXPECT_EQ(Redaction::maskJSON(QStringLiteral("\"") + kGitHub + QStringLiteral("\""), RedactionOptions::secrets, {}),
              QStringLiteral("\"") + key + QStringLiteral("\""));
    EXPECT_EQ(Redaction::maskJSON(QStringLiteral(" 42 "), RedactionOptions::secrets, {}), QStringLiteral("42"));
    for (const QString& bad : { QStringLiteral("not json"), QString(), QStringLiteral("1,2"), QStringLiteral("{\"a\":1}]") })
        EXPECT_THROW(Redaction::maskJSON(bad, RedactionOptions::secrets, {}), JsonDecodeError) << bad.toStdString();

    // Records through their JSON form.
    const ActivityContext context { QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"),
                                    QStringLiteral("export KEY=") + kGitHub, std::nullopt };
    const ActivityContext maskedContext = Redaction::masked(context, RedactionOptions::secrets, { QStringLiteral("applicationID") });
    EXPECT_EQ(maskedContext.windowTitle, QStringLiteral("export KEY=") + key);
    EXPECT_EQ(maskedContext.applicationID, context.applicationID);
    EXPECT_EQ(Redaction::restored(maskedContext), context);
    const ActivityContext plain { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), std::nullopt };
    EXPECT_EQ(Redaction::restored(plain), plain);
}

TEST(Masking, prefixNeverSplitsAPlaceholderOrMark)
{
    const QString placeholder = QStringLiteral("{{API_KEY_abcdefgh}}");
    const QString text = QStringLiteral("ab") + placeholder + QStringLiteral("cd[REDACTED:TOKEN]👩‍💻x");
    struct Case {
        qsizetype count;
        QString expected;
    };
    const QList<Case> cases {
        { -3, QString() },
        { 0, QString() },
        { 2, QStringLiteral("ab") },
        { 3, QStringLiteral("ab") },
        { 21, QStringLiteral("ab") },
        { 22, QStringLiteral("ab") + placeholder },
        { 24, QStringLiteral("ab") + placeholder + QStringLiteral("cd") },
        { 39, QStringLiteral("ab") + placeholder + QStringLiteral("cd") },
        { 40, QStringLiteral("ab") + placeholder + QStringLiteral("cd[REDACTED:TOKEN]") },
        { 41, QStringLiteral("ab") + placeholder + QStringLiteral("cd[REDACTED:TOKEN]👩‍💻") },
        { 42, text },
        { 1000, text },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Redaction::prefix(text, c.count), c.expected) << c.count;
}
