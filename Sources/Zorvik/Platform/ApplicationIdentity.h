#pragma once

#include "Platform/RunningApplication.h"
#include "Platform/WindowInfo.h"

namespace zorvik {

/// Tells which application a window belongs to.
class ApplicationIdentity {
public:
    virtual ~ApplicationIdentity() = default;
    /// The application of `window`; thread-safe, may read files the first time.
    virtual RunningApplication identify(const WindowInfo& window) const = 0;
};

} // namespace zorvik
