#pragma once

#include <atomic>

namespace zorvik {

/// The cancellation flag of one text walk. Whoever started the walk may set it
/// from any thread; the walk reads it before every read and every child.
class AccessibilityContentCancellation {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled { false };
};

} // namespace zorvik
