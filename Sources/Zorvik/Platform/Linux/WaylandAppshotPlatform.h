#pragma once

#include "Platform/Linux/X11AppshotPlatform.h"

#include <QHash>
#include <QRect>
#include <QSet>

#include <atomic>
#include <mutex>

namespace zorvik {

/// Appshots in a Wayland session. The window in front and its application
/// come from the accessibility bus (X11 programs under XWayland keep their
/// X11 window and its xcb picture); the text is read as everywhere; the
/// picture of a Wayland window is cut from a non-interactive screenshot of
/// the desktop portal where the desktop gives one without asking, and is
/// missing for want of permission otherwise.
class WaylandAppshotPlatform final : public X11AppshotPlatform {
    Q_OBJECT
public:
    explicit WaylandAppshotPlatform(QObject* parent = nullptr);
    ~WaylandAppshotPlatform() override;

    QList<WindowInfo> windows() const override;
    std::optional<QImage> windowImage(quint32 windowID) override;
    bool isScreenCapturePermitted() const override;

    /// The part of `screen` covered by `frame`, when all of it is on the
    /// picture; nothing otherwise (never a larger part of the screen).
    static std::optional<QImage> cut(const QImage& screen, const QRect& frame);

private:
    WaylandAppshotPlatform(std::shared_ptr<ActiveWindowWatcher> x11, QObject* parent);

    std::shared_ptr<ActiveWindowWatcher> m_x11;
    mutable std::mutex m_mutex;
    mutable QHash<quint32, QRect> m_frames;
    mutable QSet<quint32> m_x11Windows;
    bool m_portal = false;
    std::atomic<bool> m_refused { false };
};

} // namespace zorvik
