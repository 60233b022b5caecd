#pragma once

#include "CapturePolicy.h"
#include "ContentSnapshot.h"
#include "Platform/AccessibilityContextSnapshot.h"
#include "Platform/RunningApplication.h"
#include "Platform/WindowInfo.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <functional>
#include <optional>

namespace zorvik {

/// What the focused window of an application looks like to accessibility.
struct AppshotWindowContext {
    AccessibilityContextSnapshot snapshot;
    /// The window element's frame on the screen (origin top left), when it could be read.
    std::optional<QRect> frame;
    /// The application is not on the accessibility bus at all (it has no tree).
    bool exposesNoTree = false;
};

/// A bounded read of a window's visible text, with the appshot limits.
struct AppshotTextRead {
    enum class Outcome { captured, empty, failed, permissionNeeded, secure, cancelled };
    Outcome outcome = Outcome::failed;
    std::optional<ContentSnapshot> snapshot;
    /// The page shown in the window, when it is a web page.
    std::optional<QString> pageURL;
};

/// The desktop as an appshot sees it: permissions, the front application, its
/// windows, their text and their pixels. Main thread, except windowImage().
class AppshotPlatform : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AppshotPlatform() override = default;

    virtual bool isAccessibilityTrusted() const = 0;
    /// The screen is locked.
    virtual bool isScreenLocked() const = 0;
    /// False while another session has the seat.
    virtual bool isSessionOnConsole() const = 0;
    /// The application of the active window now.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    /// The process still runs.
    virtual bool isRunning(qint64 processID) const = 0;
    /// Some application holds secure keyboard input (a focused password field).
    virtual bool isSecureInputActive() const = 0;
    /// The focused window of `application`; `done` runs on `receiver`'s thread
    /// exactly once unless the receiver is destroyed (nothing when no snapshot
    /// could be read).
    virtual void readWindowContext(const RunningApplication& application, const CapturePolicy& policy,
                                   QObject* receiver, std::function<void(std::optional<AppshotWindowContext>)> done)
        = 0;
    /// The managed windows, front to back.
    virtual QList<WindowInfo> windows() const = 0;
    /// Reads `window`'s visible text with the appshot limits; `done` as for readWindowContext().
    virtual void readWindowText(const AccessibilityElementRef& window, QObject* receiver,
                                std::function<void(AppshotTextRead)> done)
        = 0;
    /// The pixels of window `windowID` at the screen's pixel density, clipped to
    /// the screen when the window is not drawn off-screen; nothing when the
    /// window is gone or cannot be read. Thread-safe: called off the main thread.
    virtual std::optional<QImage> windowImage(quint32 windowID) = 0;
    /// Whether the desktop hands out window pictures without asking the user:
    /// asked before windowImage() and again when it gave nothing (a picture
    /// refused then was refused for want of permission). Thread-safe.
    virtual bool isScreenCapturePermitted() const { return true; }
    /// Asks the desktop to turn accessibility on; only on the user's own action.
    virtual void requestAccessibility() {}
    /// Device pixels per logical pixel of the screens.
    virtual double pixelScale() const { return 1; }

Q_SIGNALS:
    /// Another application (or none) came to the front.
    void frontmostApplicationChanged();
};

} // namespace zorvik
