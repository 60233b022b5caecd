#include "AppshotThumbnails.h"

#include "Dispatch.h"
#include "SerialQueue.h"

#include <QCache>
#include <QImageReader>

#include <algorithm>

namespace zorvik {

namespace {

/// Main thread only: every lookup and insertion runs there.
QCache<QString, QImage>& cache()
{
    static QCache<QString, QImage> images{int(AppshotThumbnails::cacheBytes / 1024)};
    return images;
}

void store(const QString& id, const QImage& image)
{
    const int cost = std::max<int>(1, int(image.sizeInBytes() / 1024));
    cache().insert(id, new QImage(image), cost);
}

} // namespace

SerialQueue& AppshotThumbnails::queue()
{
    static SerialQueue instance(QStringLiteral("app.zorvik.appshot-thumbnails"));
    return instance;
}

std::optional<QImage> AppshotThumbnails::cached(const QString& id)
{
    if (const QImage* image = cache().object(id))
        return *image;
    return std::nullopt;
}

void AppshotThumbnails::load(const QString& id, const QString& path, Completion completion)
{
    if (std::optional<QImage> hit = cached(id)) {
        completion(std::move(hit));
        return;
    }
    queue().async([id, path, completion = std::move(completion)]() mutable {
        std::optional<QImage> image = thumbnail(path, timelinePixels);
        Dispatch::toMain([id, image = std::move(image), completion = std::move(completion)]() mutable {
            if (image)
                store(id, *image);
            completion(std::move(image));
        });
    });
}

std::optional<QImage> AppshotThumbnails::thumbnail(const QString& path, int maximumPixels)
{
    if (path.isEmpty() || maximumPixels < 1)
        return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    // The orientation tag may turn the image; its longest side stays the same.
    if (std::max(size.width(), size.height()) > maximumPixels) {
        size.scale(maximumPixels, maximumPixels, Qt::KeepAspectRatio);
        reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

void AppshotThumbnails::drain()
{
    queue().drain();
}

void AppshotThumbnails::clearCache()
{
    cache().clear();
}

} // namespace zorvik
