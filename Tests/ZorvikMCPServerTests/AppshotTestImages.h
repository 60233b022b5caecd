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

/// Bytes flipped in the middle of the image data: the decoder warns and fills in.
inline QByteArray withFlippedBytes(QByteArray bytes)
{
    for (int k = 0; k < 8; ++k) {
        const qsizetype at = bytes.size() / 2 + k * 97;
        bytes[at] = char(uchar(bytes.at(at)) ^ 0xFF);
    }
    return bytes;
}

/// The first half of the bytes with an end-of-image marker appended.
inline QByteArray truncatedWithEndMarker(const QByteArray& bytes)
{
    return bytes.left(bytes.size() / 2) + QByteArray("\xFF\xD9", 2);
}

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// A small JPEG whose frame header claims `width` × `height` pixels: even
/// decoded at an eighth of its size it is over the decoder's allocation
/// limit, which refuses it with a warning.
inline QByteArray jpegClaimingSize(int width, int height)
{
    QByteArray bytes = encoded(patternImage(16, 16), "JPEG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return {};
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

/// A small PNG whose header claims `width` × `height` pixels: its decoder
/// gives up for want of image data (or refuses it at full size).
inline QByteArray pngClaimingSize(int width, int height)
{
    QByteArray bytes = encoded(patternImage(16, 16), "PNG", -1);
    // Signature (8), then the IHDR chunk: length (4), "IHDR", width, height, 5 more bytes, CRC.
    const auto put = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, quint32(width));
    put(20, quint32(height));
    put(29, crc32(bytes.mid(12, 17)));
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
