#pragma once

// Images made in the test: JPEGs and PNGs of a given size, optionally padded
// with application segments to reach a byte count (a valid JPEG with large
// metadata), and the quality read back from a JPEG's quantisation table.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <optional>

namespace zorvik::test {

/// A busy pattern, so that JPEG sizes are realistic.
inline QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256);
    }
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

/// A JPEG of the size, padded to at least `minimumBytes` with APP15 segments after SOI.
inline QByteArray jpeg(int width, int height, qsizetype minimumBytes = 0)
{
    QByteArray bytes = encoded(patternImage(width, height), "JPEG");
    QByteArray padding;
    while (bytes.size() + padding.size() < minimumBytes) {
        const int length = 65535;
        padding += char(0xFF);
        padding += char(0xEF);
        padding += char(length >> 8);
        padding += char(length & 0xFF);
        padding += QByteArray(length - 2, 'z');
    }
    bytes.insert(2, padding);
    return bytes;
}

struct DecodedImage {
    QByteArray format;
    QSize size;
};

inline std::optional<DecodedImage> decode(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return DecodedImage { format, image.size() };
}

/// The quality that produced the first luminance quantisation entry of the
/// standard tables (16 at quality 50), or 0 when there is none.
inline int firstQuantisationEntry(const QByteArray& jpegBytes)
{
    for (qsizetype i = 2; i + 5 < jpegBytes.size();) {
        if (uchar(jpegBytes.at(i)) != 0xFF)
            return 0;
        const uchar marker = uchar(jpegBytes.at(i + 1));
        const int length = (uchar(jpegBytes.at(i + 2)) << 8) | uchar(jpegBytes.at(i + 3));
        if (marker == 0xDB)
            return uchar(jpegBytes.at(i + 5));
        i += 2 + length;
    }
    return 0;
}

} // namespace zorvik::test
