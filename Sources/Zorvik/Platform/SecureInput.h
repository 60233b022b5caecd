#pragma once

#include <QtGlobal>

#include <chrono>

namespace zorvik {

/// Whether secure text entry is in progress: on Linux, a password field has
/// the keyboard focus in the window in front. Thread-safe.
class SecureInput {
public:
    virtual ~SecureInput() = default;
    virtual bool isActive() const = 0;
    /// The window system put a window of process `pid` in front (0: none
    /// known), as read at `readAt` (ActiveWindowWatcher::activeWindowReadAt).
    /// A password field focused in another process before that is then no
    /// longer in front, whether or not its program says it lost the focus.
    virtual void frontChanged(qint64 pid, std::chrono::steady_clock::time_point readAt) = 0;
};

} // namespace zorvik
