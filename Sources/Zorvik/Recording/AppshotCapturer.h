#pragma once

#include "Appshot.h"
#include "CapturePolicy.h"
#include "Clock.h"
#include "Platform/AppshotPlatform.h"
#include "Recording/AppshotRefusal.h"
#include "Recording/AppshotTarget.h"
#include "Recording/CapturedAppshot.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace zorvik {

/// Chooses the window of an appshot, reads its text and takes its picture.
/// Stateless; target() and capture() are called on the main thread.
namespace AppshotCapturer {

using TargetResult = std::variant<AppshotTarget, AppshotRefusal>;
using CaptureResult = std::variant<CapturedAppshot, AppshotRefusal>;

/// The longest side of a stored picture, in pixels.
inline constexpr double maximumEdge = 2560;
/// JPEG quality of stored pictures (0-100).
inline constexpr int jpegQuality = 85;
/// A window frame and a window-list entry within this many pixels on every
/// measure are the same window.
inline constexpr int frameTolerance = 2;
/// Pictures larger than this many pixels are not read at all.
inline constexpr qint64 maximumSourcePixels = qint64(64) * 1024 * 1024;

/// Chooses the target: the front application now, else `fallback`; only the
/// first candidate that is another running process is examined. `done` runs
/// on `receiver`'s thread: at once (before returning) for a refusal decided
/// up front, later once the window's context has been read.
void target(AppshotPlatform& platform, const CapturePolicy& policy, const std::optional<RunningApplication>& fallback,
            QObject* receiver, std::function<void(TargetResult)> done);

/// The window entry of `processID` whose frame matches `frame`, else its front
/// normal window; nothing when it has none. `windows` is front to back.
std::optional<std::pair<quint32, std::optional<QRect>>>
windowEntry(const QList<WindowInfo>& windows, const std::optional<QRect>& frame, qint64 processID);

/// Reads the text and takes the picture of `target` at the same time; `done`
/// runs on `receiver`'s thread once both are in.
void capture(std::shared_ptr<AppshotPlatform> platform, const AppshotTarget& target, const Clock& clock,
             QObject* receiver, std::function<void(CaptureResult)> done);

/// The picture's size for a window of `points` on a screen of `pixelScale`:
/// the longest side at most 2560 pixels, never above the screen's density,
/// each side rounded half away from zero and at least 1.
QSize imageSize(const QSizeF& points, double pixelScale);

/// `image` (device pixels at `pixelScale`) brought to imageSize().
QImage scaled(const QImage& image, double pixelScale);

/// JPEG bytes at jpegQuality; nothing when encoding fails.
std::optional<QByteArray> encodeJPEG(const QImage& image);

/// The text gap and the secure flag of a text read's outcome.
std::pair<std::optional<Appshot::Gap>, bool> textGap(AppshotTextRead::Outcome outcome);

/// What the picture step produced: the scaled picture and its JPEG, or the gap.
struct ImageResult {
    std::optional<QImage> image;
    std::optional<QByteArray> jpeg;
    std::optional<Appshot::Gap> gap;
};

/// Takes, scales and encodes the picture of `windowID`; any thread.
ImageResult takeImage(AppshotPlatform& platform, std::optional<quint32> windowID);

/// The appshot of `target` from its text and picture results, or secureInput.
CaptureResult assemble(const AppshotTarget& target, Instant occurredAt, const AppshotTextRead& text,
                       const ImageResult& image);

} // namespace AppshotCapturer
} // namespace zorvik
