#pragma once

#include "Platform/AccessibilityElement.h"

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
    /// A password field has the keyboard focus anywhere.
    virtual bool secureInputActive() = 0;
};

} // namespace zorvik
