#include "AppshotImage.h"

#include "Appshot.h"
#include "QtMessageCapture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

/// The size whose longer side is at most `maximumEdge`, keeping the aspect
/// ratio; never larger than the image itself.
QSize thumbnailSize(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= AppshotImage::maximumEdge)
        return size;
    const double scale = double(AppshotImage::maximumEdge) / double(longer);
    const auto scaled = [&](int side) { return std::max(1, int(std::lround(side * scale))); };
    return QSize(std::min(scaled(size.width()), AppshotImage::maximumEdge),
                 std::min(scaled(size.height()), AppshotImage::maximumEdge));
}

/// Whether JPEG bytes end with the end-of-image marker (trailing zero bytes
/// allowed). The decoder fills a cut-off image with grey and reports success,
/// so a missing marker is the sign of a truncated file.
bool hasEndOfImage(const QByteArray& bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == '\0')
        --end;
    return end >= 2 && uchar(bytes.at(end - 2)) == 0xFF && uchar(bytes.at(end - 1)) == 0xD9;
}

} // namespace

QString AppshotImage::mimeType() const
{
    return QString(Appshot::imageMimeType);
}

std::optional<AppshotImage> AppshotImage::fitting(const QByteArray& stored)
{
    // Decoders report damaged data as warnings while still giving an image:
    // any complaint during the decode makes the image unusable.
    QtMessageCapture complaints;
    QByteArray bytes = stored; // shared, not copied
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1)
        return std::nullopt;

    const bool isJPEG = reader.format() == "jpeg";
    if (isJPEG && !hasEndOfImage(stored))
        return std::nullopt;
    const bool withinLimits = std::max(size.width(), size.height()) <= maximumEdge && stored.size() <= maximumBytes;
    if (isJPEG && withinLimits) {
        // Decoded once so that damaged bytes are never passed on as an image.
        const QImage image = reader.read();
        if (image.isNull() || complaints.caught() > 0)
            return std::nullopt;
        return AppshotImage(stored, size.width(), size.height());
    }

    // The thumbnail is decoded directly at its target size where the format
    // allows it (JPEG scales while decoding), with the stored orientation applied.
    reader.setAutoTransform(true);
    reader.setScaledSize(thumbnailSize(size));
    QImage image = reader.read();
    if (image.isNull() || complaints.caught() > 0)
        return std::nullopt;
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);

    QByteArray encoded;
    QBuffer output(&encoded);
    if (!output.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(thumbnailQuality);
    if (!writer.write(image) || encoded.size() > maximumBytes)
        return std::nullopt;
    return AppshotImage(std::move(encoded), image.width(), image.height());
}

} // namespace zorvik
