#include "Platform/Linux/WaylandAppshotPlatform.h"

#include "Platform/Linux/AtspiActiveWindowWatcher.h"
#include "Platform/Linux/PortalScreenshot.h"
#include "Platform/Linux/ProcessApplicationIdentity.h"
#include "Platform/Linux/X11WindowImage.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

namespace zorvik {

namespace {

std::shared_ptr<ActiveWindowWatcher> xwayland()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return nullptr;
    auto watcher = std::make_shared<XcbActiveWindowWatcher>();
    return watcher->isAvailable() ? watcher : nullptr;
}

X11AppshotPlatform::Parts waylandParts(const std::shared_ptr<ActiveWindowWatcher>& x11)
{
    X11AppshotPlatform::Parts parts;
    parts.windows = std::make_shared<AtspiActiveWindowWatcher>(x11);
    parts.identity = std::make_shared<ProcessApplicationIdentity>();
    return parts;
}

} // namespace

WaylandAppshotPlatform::WaylandAppshotPlatform(QObject* parent)
    : WaylandAppshotPlatform(xwayland(), parent)
{
}

WaylandAppshotPlatform::WaylandAppshotPlatform(std::shared_ptr<ActiveWindowWatcher> x11, QObject* parent)
    : X11AppshotPlatform(waylandParts(x11), parent)
    , m_x11(std::move(x11))
    , m_portal(PortalScreenshot::isOffered())
{
}

WaylandAppshotPlatform::~WaylandAppshotPlatform() = default;

QList<WindowInfo> WaylandAppshotPlatform::windows() const
{
    const QList<WindowInfo> result = X11AppshotPlatform::windows();
    QSet<quint32> x11Windows;
    if (m_x11) {
        for (const WindowInfo& window : m_x11->windows())
            x11Windows.insert(window.id);
    }
    std::lock_guard lock(m_mutex);
    m_frames.clear();
    for (const WindowInfo& window : result)
        m_frames.insert(window.id, window.geometry);
    m_x11Windows = std::move(x11Windows);
    return result;
}

bool WaylandAppshotPlatform::isScreenCapturePermitted() const
{
    return m_portal && !m_refused.load();
}

std::optional<QImage> WaylandAppshotPlatform::windowImage(quint32 windowID)
{
    QRect frame;
    {
        std::lock_guard lock(m_mutex);
        if (m_x11Windows.contains(windowID))
            return X11WindowImage::capture(windowID);
        frame = m_frames.value(windowID);
    }
    m_refused.store(false);
    const PortalScreenshot::Result shot = PortalScreenshot::take();
    if (shot.outcome == PortalScreenshot::Outcome::refused) {
        m_refused.store(true);
        return std::nullopt;
    }
    if (!shot.image)
        return std::nullopt;
    return cut(*shot.image, frame);
}

std::optional<QImage> WaylandAppshotPlatform::cut(const QImage& screen, const QRect& frame)
{
    if (frame.isEmpty() || !screen.rect().contains(frame))
        return std::nullopt;
    return screen.copy(frame);
}

} // namespace zorvik
