#pragma once

#include "Recording/ActivityRecording.h"
#include "Recording/RecorderError.h"

#include <QList>

namespace zorvik::test {

/// A recorder that records what it is asked and reports what the test tells it.
/// Starting captures at once; stopping ends capturing with the given reason.
class FakeActivityRecorder final : public ActivityRecording {
public:
    explicit FakeActivityRecorder(const CapturePolicy& policy) : m_policy(policy) {}

    void setOnEvent(EventCallback callback) override { onEvent = std::move(callback); }
    void setOnCaptureChange(CaptureChangeCallback callback) override { onCaptureChange = std::move(callback); }
    void setOnStatusChange(StatusCallback callback) override { onStatusChange = std::move(callback); }
    void setOnContentStatus(ContentStatusCallback callback) override { onContentStatus = std::move(callback); }
    void setReadsElectronApps(bool reads) override { readsElectronApps = reads; }

    CapturePolicy policy() const override { return m_policy; }
    void setPolicy(const CapturePolicy& policy) override
    {
        m_policy = policy;
        ++policyAssignments;
    }

    bool isAccessibilityTrusted() const override { return trusted; }
    void start() override
    {
        ++startCalls;
        if (running)
            return;
        if (!trusted)
            throw RecorderError(RecorderError::Case::permissionsRequired);
        running = true;
        if (onCaptureChange)
            onCaptureChange(true, std::nullopt);
    }
    void stop(CaptureGapReason reason) override
    {
        stops.append(reason);
        if (!running)
            return;
        running = false;
        if (onCaptureChange)
            onCaptureChange(false, reason);
    }
    bool isRunning() const override { return running; }
    std::optional<ActivityContext> contextForMoment() override { return momentContext; }

    /// Hands an event over as the native recorder would.
    void emitEvent(const ActivityEvent& event)
    {
        if (onEvent)
            onEvent(event);
    }

    EventCallback onEvent;
    CaptureChangeCallback onCaptureChange;
    StatusCallback onStatusChange;
    ContentStatusCallback onContentStatus;
    bool readsElectronApps = false;
    bool trusted = true;
    bool running = false;
    int startCalls = 0;
    int policyAssignments = 0;
    QList<CaptureGapReason> stops;
    std::optional<ActivityContext> momentContext;

private:
    CapturePolicy m_policy;
};

} // namespace zorvik::test
