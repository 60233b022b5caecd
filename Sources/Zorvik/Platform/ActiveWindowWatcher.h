#pragma once

#include "Platform/WindowInfo.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

namespace zorvik {

/// The window in front and the windows on screen. Lives on the main thread;
/// changes are pushed by the window system, never polled.
class ActiveWindowWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ActiveWindowWatcher() override = default;

    /// Whether the watcher is connected to a window system at all.
    virtual bool isAvailable() const = 0;
    /// The active window, or nothing when no window is active.
    virtual std::optional<WindowInfo> activeWindow() const = 0;
    /// The managed windows, front to back.
    virtual QList<WindowInfo> windows() const = 0;
    /// True while no window is known to be active because the one in front
    /// cannot be seen at all (a program without an accessibility tree, where
    /// only accessibility tells the window in front).
    virtual bool isFrontUnseen() const { return false; }
    /// When the window system was last asked which window is active (just
    /// before asking), on the steady clock: activeWindow() held at least from
    /// then. Watchers that keep no such moment give the moment of the call.
    virtual std::chrono::steady_clock::time_point activeWindowReadAt() const
    {
        return std::chrono::steady_clock::now();
    }

Q_SIGNALS:
    /// Another window (or none) became active: "application activated".
    void activeWindowChanged();
    /// The active window's title changed (also for programs without an accessibility tree).
    void activeWindowTitleChanged();
};

} // namespace zorvik
