#pragma once

#include "Platform/AccessibilityDesktop.h"

#include <chrono>

namespace zorvik {

/// What a job on the accessibility thread works with: the desktop's entry
/// points and its deadline, to be checked between reads of a longer job.
class AccessibilityJob {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    AccessibilityJob(AccessibilityDesktop& desktop, Deadline deadline) : m_desktop(desktop), m_deadline(deadline) {}

    AccessibilityDesktop& desktop() const { return m_desktop; }
    Deadline deadline() const { return m_deadline; }
    bool expired() const { return std::chrono::steady_clock::now() >= m_deadline; }
    /// Seconds left until the deadline (0 once it has passed).
    double remaining() const;

private:
    AccessibilityDesktop& m_desktop;
    Deadline m_deadline;
};

} // namespace zorvik
