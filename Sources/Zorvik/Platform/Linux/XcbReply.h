#pragma once

#include <cstdlib>
#include <memory>

namespace zorvik {

/// An xcb reply (or any malloc'd block xcb hands out), freed with free().
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace zorvik
