#pragma once

#include "ActivityRecording.h"

namespace zorvik {

/// The recorder of a build without a desktop recorder: it reads no
/// accessibility tree, so it reports no accessibility trust and refuses to
/// start. The controller then shows that recording cannot run.
class UnavailableActivityRecorder final : public ActivityRecording {
public:
    explicit UnavailableActivityRecorder(const CapturePolicy& policy) : m_policy(policy) {}

    void setOnEvent(EventCallback) override {}
    void setOnCaptureChange(CaptureChangeCallback) override {}
    void setOnStatusChange(StatusCallback) override {}
    void setOnContentStatus(ContentStatusCallback) override {}
    void setReadsElectronApps(bool) override {}

    CapturePolicy policy() const override { return m_policy; }
    void setPolicy(const CapturePolicy& policy) override { m_policy = policy; }

    bool isAccessibilityTrusted() const override { return false; }
    void start() override;
    void stop(CaptureGapReason) override {}
    bool isRunning() const override { return false; }
    std::optional<ActivityContext> contextForMoment() override { return std::nullopt; }

private:
    CapturePolicy m_policy;
};

} // namespace zorvik
