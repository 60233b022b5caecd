#pragma once

#include "CancellationError.h"

#include <atomic>
#include <memory>

namespace zorvik {

/// A shared cancellation flag. Copies share the flag; work checks it between
/// steps and inside long loops, and a SQLite progress handler can poll it.
class CancellationToken {
public:
    CancellationToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true); }
    bool isCancelled() const { return m_flag->load(); }
    /// Throws CancellationError once cancelled.
    void check() const
    {
        if (isCancelled())
            throw CancellationError();
    }

    /// A token nobody holds, for callers that never cancel.
    static CancellationToken none() { return CancellationToken(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

} // namespace zorvik
