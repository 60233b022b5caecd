#pragma once

#include "CancellationError.h"

#include <atomic>
#include <memory>
#include <vector>

namespace zorvik {

/// A shared cancellation flag. Copies share the flag; work checks it between
/// steps and inside long loops, and a SQLite progress handler can poll it.
class CancellationToken {
public:
    CancellationToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true); }
    bool isCancelled() const
    {
        if (m_flag->load())
            return true;
        for (const auto& flag : m_links) {
            if (flag->load())
                return true;
        }
        return false;
    }
    /// A token that reads as cancelled once this one or `other` is (or any
    /// token either is linked to); cancelling it cancels this token.
    CancellationToken linkedTo(const CancellationToken& other) const
    {
        CancellationToken linked = *this;
        linked.m_links.push_back(other.m_flag);
        linked.m_links.insert(linked.m_links.end(), other.m_links.begin(), other.m_links.end());
        return linked;
    }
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
    std::vector<std::shared_ptr<std::atomic<bool>>> m_links;
};

} // namespace zorvik
