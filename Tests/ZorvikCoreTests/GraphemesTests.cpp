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
}

TEST(Graphemes, TrimsUnicodeWhiteSpace)
{
    EXPECT_EQ(Graphemes::trimmed(QStringLiteral("\u3000\t a b\n\u00a0")), QStringLiteral("a b"));
    EXPECT_TRUE(Graphemes::isBlank(QStringLiteral(" \n\u2003")));
    EXPECT_FALSE(Graphemes::isBlank(QStringLiteral(" x ")));
}

} // namespace
