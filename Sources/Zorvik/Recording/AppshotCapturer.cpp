#include "AppshotCapturer.h"

#include "Dispatch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPointer>
#include "EventID.h"

#include <cmath>

namespace zorvik::AppshotCapturer {

namespace {

bool isThisProcess(const RunningApplication& application)
{
    return application.isCurrentProcess || application.processID == QCoreApplication::applicationPid();
}

bool within(const QRect& a, const QRect& b)
{
    return std::abs(a.x() - b.x()) <= frameTolerance && std::abs(a.y() - b.y()) <= frameTolerance
        && std::abs(a.width() - b.width()) <= frameTolerance && std::abs(a.height() - b.height()) <= frameTolerance;
}

bool isNormalLayer(WindowInfo::Type type)
{
    return type == WindowInfo::Type::normal || type == WindowInfo::Type::dialog || type == WindowInfo::Type::unknown;
}

int roundedSide(double value)
{
    // std::round rounds halves away from zero.
    const double rounded = std::round(value);
    if (!(rounded >= 1))
        return 1;
    return rounded > 1e9 ? 1000000000 : int(rounded);
}

} // namespace

void target(AppshotPlatform& platform, const CapturePolicy& policy, const std::optional<RunningApplication>& fallback,
            QObject* receiver, std::function<void(TargetResult)> done)
{
    if (!platform.isAccessibilityTrusted())
        return done(AppshotRefusal::accessibilityNeeded);
    if (platform.isScreenLocked() || !platform.isSessionOnConsole())
        return done(AppshotRefusal::locked);

    std::optional<RunningApplication> application;
    for (const std::optional<RunningApplication>& candidate : { platform.frontmostApplication(), fallback }) {
        if (candidate && !isThisProcess(*candidate) && platform.isRunning(candidate->processID)) {
            application = candidate;
            break;
        }
    }
    if (!application || !application->applicationID)
        return done(AppshotRefusal::noWindow);
    const QString applicationID = *application->applicationID;
    if (CapturePolicy::protectedApplicationIDs().contains(applicationID))
        return done(AppshotRefusal::protectedApp);
    if (!policy.allowsAppshot(applicationID))
        return done(AppshotRefusal::excludedApp);
    if (platform.isSecureInputActive())
        return done(AppshotRefusal::secureInput);

    CapturePolicy reading = policy;
    reading.includeBrowsers = true;
    reading.captureAppContent = true;
    const qint64 processID = application->processID;
    QPointer<AppshotPlatform> guard(&platform);
    platform.readWindowContext(
        *application, reading, receiver,
        [guard, applicationID, processID, done](std::optional<AppshotWindowContext> context) {
            if (!context || !guard)
                return done(AppshotRefusal::noWindow);
            const AccessibilityContextSnapshot& snapshot = context->snapshot;
            if (snapshot.isSensitiveContext)
                return done(AppshotRefusal::secureInput);
            if (snapshot.isLikelyPrivateBrowsing)
                return done(AppshotRefusal::privateWindow);
            if (CapturePolicy::browserApplicationIDs().contains(applicationID) && !snapshot.focusIsKnown)
                return done(AppshotRefusal::unverifiedBrowser);

            const std::optional<QRect> frame = snapshot.window ? context->frame : std::nullopt;
            const auto entry = windowEntry(guard->windows(), frame, processID);
            if (!snapshot.window && !entry)
                return done(AppshotRefusal::noWindow);

            AppshotTarget chosen;
            chosen.processID = qint32(processID);
            chosen.context = snapshot.context;
            chosen.window = snapshot.window;
            chosen.exposesNoTree = !snapshot.window && context->exposesNoTree;
            if (entry)
                chosen.windowID = entry->first;
            if (frame)
                chosen.frame = frame;
            else if (entry && entry->second)
                chosen.frame = entry->second;
            done(std::move(chosen));
        });
}

std::optional<std::pair<quint32, std::optional<QRect>>>
windowEntry(const QList<WindowInfo>& windows, const std::optional<QRect>& frame, qint64 processID)
{
    std::optional<std::pair<quint32, std::optional<QRect>>> first;
    for (const WindowInfo& window : windows) {
        if (window.id == 0 || window.processID != processID || !isNormalLayer(window.type))
            continue;
        const std::optional<QRect> bounds = window.geometry.isEmpty() ? std::nullopt : std::optional(window.geometry);
        if (bounds && frame && within(*bounds, *frame))
            return std::pair { window.id, bounds };
        if (!first)
            first = std::pair { window.id, bounds };
    }
    return first;
}

QSize imageSize(const QSizeF& points, double pixelScale)
{
    const double longest = std::max(points.width(), points.height());
    const double scale = longest > 1 ? std::min(pixelScale, maximumEdge / longest) : std::min(pixelScale, maximumEdge);
    return { roundedSide(points.width() * scale), roundedSide(points.height() * scale) };
}

QImage scaled(const QImage& image, double pixelScale)
{
    if (image.isNull())
        return image;
    const double density = pixelScale > 0 ? pixelScale : 1;
    const QSize size = imageSize(QSizeF(image.width() / density, image.height() / density), density);
    if (size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QByteArray> encodeJPEG(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    // JPEG has no alpha: flatten onto an opaque image first.
    const QImage opaque = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(opaque) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::pair<std::optional<Appshot::Gap>, bool> textGap(AppshotTextRead::Outcome outcome)
{
    switch (outcome) {
    case AppshotTextRead::Outcome::captured:
        return { std::nullopt, false };
    case AppshotTextRead::Outcome::empty:
        return { Appshot::Gap::empty, false };
    case AppshotTextRead::Outcome::permissionNeeded:
        return { Appshot::Gap::permissionNeeded, false };
    case AppshotTextRead::Outcome::secure:
        return { Appshot::Gap::failed, true };
    case AppshotTextRead::Outcome::failed:
    case AppshotTextRead::Outcome::cancelled:
        break;
    }
    return { Appshot::Gap::failed, false };
}

ImageResult takeImage(AppshotPlatform& platform, std::optional<quint32> windowID)
{
    // X11 has no screen-capture permission; a Wayland desktop may refuse.
    if (!platform.isScreenCapturePermitted())
        return { std::nullopt, std::nullopt, Appshot::Gap::permissionNeeded };
    if (!windowID)
        return { std::nullopt, std::nullopt, Appshot::Gap::failed };
    std::optional<QImage> raw = platform.windowImage(*windowID);
    if (!raw || raw->isNull()) {
        const Appshot::Gap gap
            = platform.isScreenCapturePermitted() ? Appshot::Gap::failed : Appshot::Gap::permissionNeeded;
        return { std::nullopt, std::nullopt, gap };
    }
    QImage picture = scaled(*raw, platform.pixelScale());
    raw.reset();
    std::optional<QByteArray> jpeg = encodeJPEG(picture);
    if (!jpeg)
        return { std::nullopt, std::nullopt, Appshot::Gap::failed };
    return { std::move(picture), std::move(jpeg), std::nullopt };
}

CaptureResult assemble(const AppshotTarget& target, Instant occurredAt, const AppshotTextRead& text,
                       const ImageResult& image)
{
    const auto [gap, secure] = textGap(text.outcome);
    if (secure)
        return AppshotRefusal::secureInput;

    ActivityContext context = target.context;
    if (text.pageURL) {
        if (std::optional<ActivitySource> source = ActivitySource::fromURL(*text.pageURL))
            context.source = std::move(source);
    }

    Appshot appshot;
    if (image.image && image.jpeg) {
        appshot.imageWidth = image.image->width();
        appshot.imageHeight = image.image->height();
    } else {
        appshot.imageGap = image.gap.value_or(Appshot::Gap::failed);
    }
    if (!text.snapshot)
        appshot.textGap = gap.value_or(Appshot::Gap::empty);

    ActivityEvent event;
    event.id = EventID::make();
    event.occurredAt = occurredAt;
    event.kind = ActivityKind::appshot;
    event.context = std::move(context);
    event.count = 1;
    event.content = text.snapshot;
    event.appshot = appshot;

    CapturedAppshot captured { std::move(event), std::nullopt, std::nullopt };
    if (image.image && image.jpeg) {
        captured.image = image.jpeg;
        captured.preview = image.image;
    }
    return captured;
}

void capture(std::shared_ptr<AppshotPlatform> platform, const AppshotTarget& target, const Clock& clock,
             QObject* receiver, std::function<void(CaptureResult)> done)
{
    struct Join {
        std::optional<AppshotTextRead> text;
        std::optional<ImageResult> image;
    };
    const Instant occurredAt = clock.now();
    auto join = std::make_shared<Join>();
    auto finish = [join, target, occurredAt, done] {
        if (join->text && join->image)
            done(assemble(target, occurredAt, *join->text, *join->image));
    };

    // The picture is taken on the background pool while the text is read on
    // the accessibility thread.
    QPointer<QObject> owner(receiver);
    const std::optional<quint32> windowID = target.windowID;
    Dispatch::background([platform, windowID, owner, join, finish]() mutable {
        ImageResult result = takeImage(*platform, windowID);
        Dispatch::toOwner(owner.data(), [join, finish, result = std::move(result)]() mutable {
            join->image = std::move(result);
            finish();
        });
        // The platform lives on the main thread: it is never released here.
        Dispatch::toMain([keep = std::move(platform)] {});
    });

    if (!target.window) {
        // A program without an accessibility tree exposes nothing readable;
        // a window whose element could not be found was not read.
        const AppshotTextRead::Outcome outcome
            = target.exposesNoTree ? AppshotTextRead::Outcome::empty : AppshotTextRead::Outcome::failed;
        join->text = AppshotTextRead { outcome, std::nullopt, std::nullopt };
        return;
    }
    platform->readWindowText(target.window, receiver, [join, finish](AppshotTextRead text) {
        join->text = std::move(text);
        finish();
    });
}

} // namespace zorvik::AppshotCapturer
