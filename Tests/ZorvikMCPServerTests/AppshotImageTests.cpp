#include "AppshotImage.h"
#include "AppshotTestImages.h"
#include "QtMessageCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

TEST(AppshotImage, BytesTheDecoderComplainsAboutGiveNoImage)
{
    const QByteArray small = jpeg(1568, 980);
    const QByteArray large = jpeg(2560, 1600);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        { "bytes flipped inside an image passed on as stored", withFlippedBytes(small), QSize(1568, 980) },
        { "cut in half, end marker appended", truncatedWithEndMarker(small), QSize(1568, 980) },
        { "large image with bytes flipped", withFlippedBytes(large), QSize(2560, 1600) },
        { "large image cut in half, end marker appended", truncatedWithEndMarker(large), QSize(2560, 1600) },
        { "JPEG over the decoder's allocation limit", jpegClaimingSize(60000, 60000), QSize(60000, 60000) },
        { "PNG claiming more pixels than it holds", pngClaimingSize(20000, 20000), QSize(20000, 20000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // What a plain decode makes of the bytes: an image of the full size, with complaints.
            QtMessageCapture complaints;
            const std::optional<DecodedImage> decoded = decode(c.bytes);
            if (c.size.width() < 10000) {
                ASSERT_TRUE(decoded);
                EXPECT_EQ(decoded->size, c.size);
            }
            EXPECT_GT(complaints.caught(), 0);
        }
        QtMessageCapture outside;
        EXPECT_FALSE(AppshotImage::fitting(c.bytes));
        // The fitting catches the complaints itself.
        EXPECT_EQ(outside.caught(), 0);
    }
}

TEST(AppshotImage, MessageCaptureCatchesOnlyItsOwnThreadsWarnings)
{
    static std::atomic<int> passedOn { 0 };
    passedOn = 0;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++passedOn; });
    {
        QtMessageCapture outer;
        qWarning("caught by the outer capture");
        {
            QtMessageCapture inner;
            qCritical("caught by the inner capture");
            EXPECT_EQ(inner.caught(), 1);
        }
        qDebug("debug messages go on");
        std::thread([] { qWarning("another thread's warning goes on"); }).join();
        EXPECT_EQ(outer.caught(), 1);
    }
    qWarning("after the capture: passed on");
    qInstallMessageHandler(previous);
    EXPECT_EQ(passedOn.load(), 3);
}
