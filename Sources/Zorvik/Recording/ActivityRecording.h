#pragma once

#include "ActivityContext.h"
#include "ActivityEvent.h"
#include "CaptureGapReason.h"
#include "CapturePolicy.h"
#include "ContentCaptureDiagnostic.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

/// The recorder the recording controller drives: it watches the front
/// application and window and hands over sanitised events, the capturing
/// state with the reason of each gap, a one-line status and content-capture
/// diagnostics. Lives on the main thread; every call and every callback runs
/// there. The controller creates exactly one, sets the callbacks and
/// `setReadsElectronApps` right after construction (never in preview),
/// assigns the policy whenever the capture settings change, and starts and
/// stops it as permissions and switches change.
class ActivityRecording {
public:
    /// Receives every sanitised event (context and content changes).
    using EventCallback = std::function<void(const ActivityEvent&)>;
    /// Receives every change of the capturing state: true and no reason when
    /// capture becomes possible, false and the gap reason when it stops.
    using CaptureChangeCallback = std::function<void(bool capturing, std::optional<CaptureGapReason> reason)>;
    /// Receives the status text whenever it changes.
    using StatusCallback = std::function<void(const QString& status)>;
    /// Receives content-capture diagnostics.
    using ContentStatusCallback = std::function<void(const ContentCaptureDiagnostic& diagnostic)>;
    /// Receives every change of the accessibility trust the desktop reports.
    using TrustChangeCallback = std::function<void(bool trusted)>;

    /// Stops recording (reason `quit`) if it runs.
    virtual ~ActivityRecording() = default;

    virtual void setOnEvent(EventCallback callback) = 0;
    virtual void setOnCaptureChange(CaptureChangeCallback callback) = 0;
    virtual void setOnStatusChange(StatusCallback callback) = 0;
    virtual void setOnContentStatus(ContentStatusCallback callback) = 0;
    /// A recorder that cannot watch the trust ignores the callback; the
    /// controller then notices a change at its next permission check.
    virtual void setOnTrustChange(TrustChangeCallback callback) { Q_UNUSED(callback); }
    /// When true, content capture first switches on accessibility in Electron applications.
    virtual void setReadsElectronApps(bool reads) = 0;

    virtual CapturePolicy policy() const = 0;
    /// A value different from the current one flushes the pending change,
    /// forgets what was captured and re-reads the front context; an equal
    /// value does nothing.
    virtual void setPolicy(const CapturePolicy& policy) = 0;

    /// True when the desktop lets this process read other applications'
    /// accessibility trees (on Linux: the accessibility bus is reachable and
    /// enabled). Read live on every call.
    virtual bool isAccessibilityTrusted() const = 0;

    /// Begins recording. Does nothing while running. Throws
    /// RecorderError::Case::permissionsRequired without accessibility trust;
    /// nothing changes then.
    virtual void start() = 0;
    /// Ends recording and reports the end of capturing with `reason`; safe
    /// to call when not running.
    virtual void stop(CaptureGapReason reason) = 0;
    virtual bool isRunning() const = 0;

    /// The context to attach to a moment the user is saving, if any.
    virtual std::optional<ActivityContext> contextForMoment() = 0;

    /// Makes the recorder a recording controller uses unless it is given
    /// another: the desktop's native recorder where one is built, else a
    /// stand-in that never records.
    static std::unique_ptr<ActivityRecording> makeDefault(const CapturePolicy& policy);
};

} // namespace zorvik
