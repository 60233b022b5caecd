#pragma once

#include "CapturePolicy.h"
#include "Platform/AccessibilityContextSnapshot.h"
#include "Platform/AccessibilityDesktop.h"
#include "Platform/RunningApplication.h"

#include <QObject>

#include <functional>
#include <optional>

namespace zorvik {

class AccessibilityWorker;

/// Reads what is in focus in a running application: a handful of attribute
/// reads, never a walk of the tree.
namespace AccessibilityContextReader {

/// Messaging timeout of every read, in seconds.
inline constexpr double messagingTimeout = 0.1;
/// How long an asynchronous snapshot may take from the request, in seconds.
inline constexpr double snapshotTimeout = 0.75;

/// The application id to record for `application`, or nothing when it may not
/// be recorded at all: no id, refused by the policy, or this process.
std::optional<QString> recordableApplicationID(const RunningApplication& application, const CapturePolicy& policy);

/// Where the window system shows the window to read of an application that
/// has no active window (it is not in front).
struct WindowHint {
    QRect frame;
    std::optional<QString> title;
};

/// The snapshot, read synchronously; call inside a job on the accessibility
/// thread. Nothing when the application may not be recorded. `expired` is
/// asked between reads: once it says yes, the remaining reads are skipped and
/// count as undetermined. With `hint` (an appshot's read), an application
/// without an active window is read through the window at the hinted place
/// and the focus it had last, and so is an active window that shows no focus
/// while the shortcut's key grab holds the keyboard.
std::optional<AccessibilityContextSnapshot> snapshot(const RunningApplication& application, const CapturePolicy& policy,
                                                     AccessibilityDesktop& desktop,
                                                     const std::function<bool()>& expired = {},
                                                     const std::optional<WindowHint>& hint = std::nullopt);

/// The snapshot of a focus that could not be determined: application id and
/// name only.
AccessibilityContextSnapshot undetermined(const RunningApplication& application, const QString& applicationID);

/// The undetermined snapshot of a read that ran out of time: it tells nothing
/// new about the window (`titleIsUnread`).
AccessibilityContextSnapshot unread(const RunningApplication& application, const QString& applicationID);

/// Asks for the snapshot from the calling (main) thread without blocking it:
/// the reads run on `worker`'s thread and `done` is called on `receiver`'s
/// thread, exactly once unless the receiver is destroyed. Nothing when the
/// application may not be recorded (answered at once, still through the event
/// loop); a hung or vanished application gives the unread snapshot within
/// snapshotTimeout.
void requestSnapshot(AccessibilityWorker& worker, const RunningApplication& application, const CapturePolicy& policy,
                     QObject* receiver, std::function<void(std::optional<AccessibilityContextSnapshot>)> done);

} // namespace AccessibilityContextReader
} // namespace zorvik
