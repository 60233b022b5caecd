#include "Graphemes.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

// "e" + combining acute, a family emoji (ZWJ sequence), a flag and a CJK character.
const QString kMixed = QStringLiteral("e\u0301") + QString::fromUtf8("👨‍👩‍👧") + QString::fromUtf8("🇩🇪") + QStringLiteral("中");

TEST(Graphemes, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(Graphemes::count(kMixed), 4);
    EXPECT_EQ(Graphemes::count(QString()), 0);
    EXPECT_EQ(Graphemes::count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(Graphemes::countUpTo(kMixed.repeated(100), 5), 6);
    EXPECT_FALSE(Graphemes::exceeds(kMixed, 4));
    EXPECT_TRUE(Graphemes::exceeds(kMixed, 3));
}

TEST(Graphemes, PrefixAndSuffixNeverSplitACluster)
{
    EXPECT_EQ(Graphemes::prefix(kMixed, 2), QStringLiteral("e\u0301") + QString::fromUtf8("👨‍👩‍👧"));
    EXPECT_EQ(Graphemes::suffix(kMixed, 2), QString::fromUtf8("🇩🇪") + QStringLiteral("中"));
    EXPECT_EQ(Graphemes::prefix(kMixed, 10), kMixed);
    EXPECT_EQ(Graphemes::suffix(kMixed, 0), QString());
    EXPECT_EQ(Graphemes::offsetAfter(kMixed, 1), 2);

    // Bounded in clusters and in UTF-16 units ("e" + acute is 2 units, the family 8).
    struct Case {
        qsizetype clusters;
        qsizetype units;
        QString expected;
    };
    for (const Case& c : { Case { 10, 100, kMixed }, Case { 10, 10, kMixed.left(10) }, Case { 10, 9, kMixed.left(2) },
                           Case { 1, 100, kMixed.left(2) }, Case { 10, 1, QString() }, Case { 0, 100, QString() } })
        EXPECT_EQ(Graphemes::prefix(kMixed, c.clusters, c.units), c.expected) << c.clusters << " " << c.units;
}

TEST(Graphemes, TrimsUnicodeWhiteSpace)
{
    EXPECT_EQ(Graphemes::trimmed(QStringLiteral("\u3000\t a b\n\u00a0")), QStringLiteral("a b"));
    EXPECT_TRUE(Graphemes::isBlank(QStringLiteral(" \n\u2003")));
    EXPECT_FALSE(Graphemes::isBlank(QStringLiteral(" x ")));
}

} // namespace
