#pragma once

#include <QtGlobal>

#include <chrono>
#include <mutex>

namespace zorvik {

/// Which process has a password field focused, kept in the order things
/// happened. Focus reports come from the accessibility side, changes of the
/// window in front from the window system, on other threads and each late by
/// its own delivery; both carry the steady-clock moment they happened (a
/// front change: just before the window system was asked which window is in
/// front). A front change clears the password focus of another process only
/// when that focus came before it; a focus that came after belongs to a front
/// the read could not have known about yet, and stays until a later front
/// change. A focus report older than the last front change of another process
/// is over already and counts as none. Thread-safe.
class SecureFocus {
public:
    using Moment = std::chrono::steady_clock::time_point;

    /// The keyboard focus moved at `at`: to a password field of process `pid`,
    /// or (0) to anything else.
    void focused(qint64 pid, Moment at);
    /// The window system put a window of process `pid` (0: none known) in front, as read at `readAt`.
    void frontChanged(qint64 pid, Moment readAt);
    /// A password field has the focus in the window in front.
    bool isActive() const;

private:
    mutable std::mutex m_mutex;
    qint64 m_process = 0;
    Moment m_since {};
    qint64 m_front = 0;
    Moment m_frontReadAt {};
    bool m_hasFront = false;
};

} // namespace zorvik
