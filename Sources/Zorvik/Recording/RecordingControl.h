#pragma once

#include "AppEnvironment.h"
#include "UserDefaults.h"

namespace zorvik {

class ActivityService;
class DiagnosticLog;

/// What start-up and shut-down ask of the recording controller.
class RecordingControl {
public:
    virtual ~RecordingControl() = default;
    /// Created for a preview launch: no history opened, nothing recorded.
    virtual bool isPreview() const = 0;
    /// Re-reads the permissions (after onboarding).
    virtual void refreshPermissions() = 0;
    /// Stops the recorder, ends the open capture span and returns once every
    /// queued store write is in the file.
    virtual void shutdown() = 0;
    /// The recording controller itself, which the panel's screens read; null
    /// for a stand-in without one.
    virtual ActivityService* service() { return nullptr; }
};

/// How start-up creates the recording controller.
struct RecordingSetup {
    bool preview = false;
    UserDefaults defaults = AppEnvironment::current().defaults();
    DiagnosticLog* diagnostics = nullptr;
    /// False for snapshots: the recorder never starts and nothing is recorded.
    bool allowsBackgroundWork = true;
};

} // namespace zorvik
