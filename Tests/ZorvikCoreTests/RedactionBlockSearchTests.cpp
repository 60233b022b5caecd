#include "Redaction/RedactionRules.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

QString lines(int count, const QString& line = QStringLiteral("MIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n"))
{
    return line.repeated(count);
}

// The private-key rules search their blocks in one pass instead of trying the
// pattern from every position; the candidates must be exactly the pattern's own.
TEST(RedactionBlockSearch, FastSearchGivesThePatternsOwnMatches)
{
    const QString end = QStringLiteral("-----END PRIVATE KEY-----");
    const QString begin = QStringLiteral("-----BEGIN PRIVATE KEY-----");
    const QStringList texts = {
        lines(3) + end,
        QStringLiteral("intro\n") + lines(2) + QStringLiteral("  ") + end + QStringLiteral(" trailing"),
        QStringLiteral("a\n") + lines(2) + QStringLiteral("hello world\n") + lines(1) + end,
        lines(2) + QStringLiteral("-----END CERTIFICATE-----\n") + lines(2) + end,
        lines(2) + end + QStringLiteral("\n") + lines(1) + QStringLiteral("-----END RSA PRIVATE KEY-----"),
        lines(2) + end + lines(1) + end,
        QStringLiteral("x\u2028  QUJDREVGR0g=\n") + lines(1) + end,
        QStringLiteral("x\rQUJDREVGR0g=\r\n") + lines(1) + QStringLiteral("\t") + end,
        QStringLiteral("QUJD\n\n") + lines(1) + end,
        QStringLiteral("ABC\n") + end,
        end + QStringLiteral("\n") + lines(2) + end,
        begin + QStringLiteral("\nAAAA\n") + end + QStringLiteral("END PRIVATE KEY-----") + end,
        begin + end + QStringLiteral("END PRIVATE KEY-----") + end,
        begin.repeated(3) + QStringLiteral("\n") + lines(2) + end + begin + QStringLiteral("\nAAAA"),
        begin + QStringLiteral("x") + QStringLiteral("-----END OPENSSH PRIVATE KEY-----"),
        begin + QStringLiteral("\nAAAA\n-----END CERTIFICATE-----"),
        lines(4),
    };
    const QList<RedactionRule>& rules = RedactionRules::all();
    for (const int index : { 0, 2 }) {
        const RedactionRule& rule = rules.at(index);
        ASSERT_TRUE(rule.finder) << index;
        for (const QString& text : texts) {
            const QList<TextRange> fast = rule.matches(text);
            const QList<TextRange> plain = rule.patternMatches(text);
            ASSERT_EQ(fast.size(), plain.size()) << "rule " << index + 1 << ": " << text.toStdString();
            for (qsizetype i = 0; i < fast.size(); ++i) {
                EXPECT_EQ(fast.at(i).location, plain.at(i).location) << text.toStdString();
                EXPECT_EQ(fast.at(i).length, plain.at(i).length) << text.toStdString();
            }
        }
    }
}

TEST(RedactionBlockSearch, GluedTokensStayRefusedAndSeparateOnesAreFound)
{
    const QString jwt = QStringLiteral("eyJhbGciOiJub25lIn0.eyJzdWIiOiJkZW1vIn0.c2lnbmF0dXJlMDA");
    const RedactionTiers certain { RedactionTier::certain };
    EXPECT_TRUE(RedactionRules::spans(QStringLiteral("x") + jwt, certain).isEmpty());
    EXPECT_TRUE(RedactionRules::spans(QStringLiteral("prefix_") + jwt, certain).isEmpty());
    const QList<RedactionSpan> found = RedactionRules::spans(QStringLiteral("token=") + jwt, certain);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().range.location, 6);
    EXPECT_EQ(found.first().range.length, jwt.size());
}

} // namespace
