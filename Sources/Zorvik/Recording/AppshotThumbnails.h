#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace zorvik {

class SerialQueue;

/// Appshot thumbnails: decoded off the main thread on the serial queue
/// "app.zorvik.appshot-thumbnails" at most 480 pixels on the longest side,
/// and kept in a process-wide memory cache by event id (bounded by bytes, so
/// a long session cannot grow it without limit).
class AppshotThumbnails {
public:
    static constexpr int timelinePixels = 480;
    static constexpr qint64 cacheBytes = 96LL * 1024 * 1024;

    using Completion = std::function<void(std::optional<QImage>)>;

    /// Main thread. A cached thumbnail completes at once, in this call;
    /// otherwise the file is decoded on the queue and `completion` runs on
    /// the main thread (a decoded image is cached first; a failure is not).
    static void load(const QString& id, const QString& path, Completion completion);

    /// Decodes one thumbnail on the calling thread: the image scaled down so
    /// its longest side is at most `maximumPixels` (never scaled up), with
    /// the file's orientation applied. Nothing for a missing or bad file.
    static std::optional<QImage> thumbnail(const QString& path, int maximumPixels);

    /// Main thread. The cached thumbnail of `id`, if any.
    static std::optional<QImage> cached(const QString& id);
    /// Waits until every queued decode has run (tests, shut-down).
    static void drain();
    /// Main thread. Empties the cache (after a deletion; tests).
    static void clearCache();

private:
    static SerialQueue& queue();
};

} // namespace zorvik
