#pragma once

// Recording stand-ins for the window, session and trust seams.

#include "Platform/AccessibilityTrust.h"
#include "Platform/ActiveWindowWatcher.h"
#include "Platform/SecureInput.h"
#include "Platform/SessionLifecycle.h"

#include <atomic>
#include <vector>

namespace zorvik::test {

class FakeActiveWindowWatcher final : public ActiveWindowWatcher {
public:
    bool available = true;
    std::optional<WindowInfo> active;
    QList<WindowInfo> stacking;

    bool isAvailable() const override { return available; }
    std::optional<WindowInfo> activeWindow() const override { return active; }
    QList<WindowInfo> windows() const override { return stacking; }
    bool isFrontUnseen() const override { return frontUnseen; }
    bool frontUnseen = false;
    /// When `active` was read: set by each activation.
    std::chrono::steady_clock::time_point readAt {};
    std::chrono::steady_clock::time_point activeWindowReadAt() const override { return readAt; }

    void activate(std::optional<WindowInfo> window)
    {
        active = std::move(window);
        readAt = std::chrono::steady_clock::now();
        Q_EMIT activeWindowChanged();
    }
    void retitle(const QString& title)
    {
        if (active)
            active->title = title;
        Q_EMIT activeWindowTitleChanged();
    }
};

class FakeSessionLifecycle final : public SessionLifecycle {
public:
    QSet<SessionSuspension> current;

    QSet<SessionSuspension> suspensions() const override { return current; }
    void suspend(SessionSuspension suspension)
    {
        current.insert(suspension);
        Q_EMIT suspended(suspension);
    }
    void resume(SessionSuspension suspension)
    {
        current.remove(suspension);
        Q_EMIT resumed(suspension);
    }
};

class FakeAccessibilityTrust final : public AccessibilityTrust {
public:
    bool trusted = true;
    int requests = 0;

    bool isTrusted() const override { return trusted; }
    void requestTrust() override { ++requests; }
    void setTrusted(bool value)
    {
        if (value == trusted)
            return;
        trusted = value;
        Q_EMIT trustChanged(value);
    }
};

class FakeSecureInput final : public SecureInput {
public:
    struct Front {
        qint64 pid;
        std::chrono::steady_clock::time_point readAt;
        friend bool operator==(const Front&, const Front&) = default;
    };
    std::atomic<bool> active { false };
    bool isActive() const override { return active.load(); }
    void frontChanged(qint64 pid, std::chrono::steady_clock::time_point readAt) override
    {
        fronts.push_back({ pid, readAt });
    }
    /// The processes the recorder said came to the front, with when each was read, in order.
    std::vector<Front> fronts;
};

} // namespace zorvik::test
