#pragma once

#include "Platform/AccessibilityElement.h"

#include <QRect>

#include <optional>

namespace zorvik {

/// The entry points into other applications' accessibility trees, used inside
/// a job on the accessibility thread.
class AccessibilityDesktop {
public:
    virtual ~AccessibilityDesktop() = default;

    /// Bounds every following read of this job (seconds; the readers' phases
    /// use 0.05, 0.1 and 0.25).
    virtual void setMessagingTimeout(double seconds) = 0;

    /// The application element of process `pid`; nothing when it has none.
    virtual AccessibilityElementRef application(qint64 pid) = 0;
    /// The element that has the keyboard focus in process `pid`: absent when
    /// none is known, failed when it could not be asked.
    virtual AccessibilityRead<AccessibilityElementRef> focusedElement(qint64 pid) = 0;
    /// The active window of process `pid`.
    virtual AccessibilityRead<AccessibilityElementRef> focusedWindow(qint64 pid) = 0;
    /// The document or page shown in `window`, as the application reports it
    /// (a path or an address), found from the window or the focused element.
    virtual AccessibilityRead<QString> documentLocation(const AccessibilityElementRef& window,
                                                        const AccessibilityElementRef& focused) = 0;
    /// The window of process `pid` that the window system shows at `frame`
    /// (screen coordinates) with `title`, active or not: an application that
    /// is not in front has no active window to go by. Absent where windows
    /// cannot be told apart this way.
    virtual AccessibilityRead<AccessibilityElementRef> windowAt(qint64 pid, const QRect& frame,
                                                                const std::optional<QString>& title)
    {
        Q_UNUSED(pid);
        Q_UNUSED(frame);
        Q_UNUSED(title);
        return AccessibilityRead<AccessibilityElementRef>::absent();
    }
    /// The element inside `window` of process `pid` that had the keyboard
    /// focus last, while the window was active; absent when none is known or
    /// it is gone.
    virtual AccessibilityRead<AccessibilityElementRef> lastFocusIn(qint64 pid, const AccessibilityElementRef& window)
    {
        Q_UNUSED(pid);
        Q_UNUSED(window);
        return AccessibilityRead<AccessibilityElementRef>::absent();
    }
    /// A password field has the keyboard focus anywhere.
    virtual bool secureInputActive() = 0;
};

} // namespace zorvik
