#pragma once

#include "CancellationToken.h"

#include <mutex>

namespace zorvik {

/// The cancellation flag of one engine operation: set once (by `cancel()` or
/// by the operation's own token being cancelled) and never cleared. Model
/// calls read it as their abort signal, the hooks between steps as their
/// checkpoint. One is made per operation and never reused.
class RequestCancellation {
public:
    /// `task` is the token the caller of the operation cancels.
    explicit RequestCancellation(CancellationToken task = CancellationToken::none()) : m_task(std::move(task)) {}
    RequestCancellation(const RequestCancellation&) = delete;
    RequestCancellation& operator=(const RequestCancellation&) = delete;

    void cancel()
    {
        std::lock_guard guard(m_lock);
        m_cancelled = true;
    }

    /// True once `cancel()` ran or the caller's token was cancelled.
    bool isCancelled() const
    {
        std::lock_guard guard(m_lock);
        if (!m_cancelled && m_task.isCancelled())
            m_cancelled = true;
        return m_cancelled;
    }

    /// The caller's token.
    const CancellationToken& task() const { return m_task; }

private:
    mutable std::mutex m_lock;
    mutable bool m_cancelled = false;
    CancellationToken m_task;
};

} // namespace zorvik
