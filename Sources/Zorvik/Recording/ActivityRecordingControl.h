#pragma once

#include "Recording/RecordingControl.h"

#include <memory>

namespace zorvik {

class ActivityService;

/// The app shell's handle on the recording controller: owns it for the life
/// of the process and passes start-up's and shut-down's calls on.
class ActivityRecordingControl final : public RecordingControl {
public:
    /// Creates the controller over the environment's database; outside preview
    /// the history starts opening at once.
    explicit ActivityRecordingControl(const RecordingSetup& setup);
    ~ActivityRecordingControl() override;

    bool isPreview() const override;
    void refreshPermissions() override;
    void shutdown() override;
    ActivityService* service() override { return m_service.get(); }

private:
    std::unique_ptr<ActivityService> m_service;
};

} // namespace zorvik
