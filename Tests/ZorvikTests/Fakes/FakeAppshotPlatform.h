#pragma once

// A desktop for appshot logic tests: every answer is set by the test, the
// accessibility reads answer through the event loop as the real ones do.

#include "Platform/AppshotPlatform.h"
#include "Dispatch.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace zorvik::test {

class FakeAppshotPlatform final : public AppshotPlatform {
public:
    bool trusted = true;
    bool locked = false;
    bool onConsole = true;
    std::optional<RunningApplication> front;
    QSet<qint64> terminated;
    bool secureInput = false;
    /// The context of each process id; absent ones read as no snapshot.
    QHash<qint64, AppshotWindowContext> contexts;
    QList<WindowInfo> stacking;
    AppshotTextRead text { AppshotTextRead::Outcome::empty, std::nullopt, std::nullopt };
    double scale = 1;
    /// Whether pictures come without asking; `refuseWhenAsked` turns it off at the next picture.
    std::atomic<bool> permitted { true };
    std::atomic<bool> refuseWhenAsked { false };

    /// What the last context read was asked with.
    std::optional<CapturePolicy> readPolicy;
    int contextReads = 0;
    int textReads = 0;
    std::atomic<int> imageReads { 0 };

    bool isAccessibilityTrusted() const override { return trusted; }
    bool isScreenLocked() const override { return locked; }
    bool isSessionOnConsole() const override { return onConsole; }
    std::optional<RunningApplication> frontmostApplication() const override { return front; }
    bool isRunning(qint64 processID) const override { return !terminated.contains(processID); }
    bool isSecureInputActive() const override { return secureInput; }
    void readWindowContext(const RunningApplication& application, const CapturePolicy& policy, QObject* receiver,
                           std::function<void(std::optional<AppshotWindowContext>)> done) override
    {
        ++contextReads;
        readPolicy = policy;
        std::optional<AppshotWindowContext> context;
        if (contexts.contains(application.processID))
            context = contexts.value(application.processID);
        Dispatch::toOwner(receiver, [done, context] { done(context); });
    }
    QList<WindowInfo> windows() const override { return stacking; }
    void readWindowText(const AccessibilityElementRef&, QObject* receiver,
                        std::function<void(AppshotTextRead)> done) override
    {
        ++textReads;
        Dispatch::toOwner(receiver, [done, read = text] { done(read); });
    }
    std::optional<QImage> windowImage(quint32 windowID) override
    {
        ++imageReads;
        if (refuseWhenAsked.load()) {
            permitted.store(false);
            return std::nullopt;
        }
        std::lock_guard lock(m_imagesLock);
        if (!m_images.contains(windowID))
            return std::nullopt;
        return m_images.value(windowID);
    }
    double pixelScale() const override { return scale; }
    bool isScreenCapturePermitted() const override { return permitted.load(); }

    /// The picture window `windowID` gives; pictures are read off the main thread.
    void setImage(quint32 windowID, const QImage& image)
    {
        std::lock_guard lock(m_imagesLock);
        m_images.insert(windowID, image);
    }
    void clearImages()
    {
        std::lock_guard lock(m_imagesLock);
        m_images.clear();
    }

    void activate(std::optional<RunningApplication> application)
    {
        front = std::move(application);
        Q_EMIT frontmostApplicationChanged();
    }

private:
    std::mutex m_imagesLock;
    QHash<quint32, QImage> m_images;
};

inline RunningApplication application(qint64 pid, std::optional<QString> id, const QString& name = QStringLiteral("App"))
{
    RunningApplication app;
    app.processID = pid;
    app.applicationID = std::move(id);
    app.localizedName = name;
    app.className = name;
    return app;
}

inline WindowInfo window(quint32 id, qint64 pid, const QRect& geometry, WindowInfo::Type type = WindowInfo::Type::normal)
{
    WindowInfo info;
    info.id = id;
    info.processID = pid;
    info.geometry = geometry;
    info.type = type;
    return info;
}

} // namespace zorvik::test
