#include "AppshotImage.h"
#include "AppshotTestImages.h"

#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

TEST(AppshotImage, ImageWithinBothLimitsPassesByteForByte)
{
    const QByteArray stored = jpeg(1568, 1000, 1500000);
    ASSERT_GE(stored.size(), 1500000);
    ASSERT_LE(stored.size(), AppshotImage::maximumBytes);
    const std::optional<AppshotImage> image = AppshotImage::fitting(stored);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->data(), stored);
    EXPECT_EQ(image->width(), 1568);
    EXPECT_EQ(image->height(), 1000);
    EXPECT_EQ(image->mimeType(), QStringLiteral("image/jpeg"));
}

TEST(AppshotImage, LargeOrForeignImagesBecomeJPEGThumbnailsWithinTheLimits)
{
    struct Case {
        const char* name;
        QByteArray stored;
        QSize expected;
    };
    const Case cases[] = {
        { "full-size appshot", jpeg(2560, 1600), QSize(1568, 980) },
        { "portrait appshot", jpeg(1200, 2400), QSize(784, 1568) },
        { "small image over the byte limit", jpeg(1000, 800, 2500000), QSize(1000, 800) },
        { "PNG within the limits", encoded(patternImage(400, 300), "PNG"), QSize(400, 300) },
        { "large PNG", encoded(patternImage(3000, 1000), "PNG"), QSize(1568, 523) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AppshotImage> image = AppshotImage::fitting(c.stored);
        ASSERT_TRUE(image);
        EXPECT_NE(image->data(), c.stored);
        EXPECT_LE(image->data().size(), AppshotImage::maximumBytes);
        EXPECT_EQ(QSize(image->width(), image->height()), c.expected);
        EXPECT_EQ(image->mimeType(), QStringLiteral("image/jpeg"));
        const std::optional<DecodedImage> decoded = decode(image->data());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format, QByteArray("jpeg"));
        EXPECT_EQ(decoded->size, c.expected);
        // Quality 85 of the standard tables: 16 * (200 - 2 * 85) / 100, rounded.
        EXPECT_EQ(firstQuantisationEntry(image->data()), 5);
    }
}

TEST(AppshotImage, BytesThatDoNotDecodeGiveNoImage)
{
    const QByteArray whole = jpeg(800, 600);
    const QByteArray large = jpeg(2560, 1600);
    QByteArray scrambled = whole;
    for (qsizetype i = 2; i < scrambled.size(); i += 3)
        scrambled[i] = char(0x5A);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "text", QByteArray("not an image at all") },
        { "cut after the header", whole.left(whole.size() / 20) },
        { "cut in half", whole.left(whole.size() / 2) },
        { "large image cut in half", large.left(large.size() / 2) },
        { "scrambled", scrambled },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(AppshotImage::fitting(c.bytes));
    }
}
