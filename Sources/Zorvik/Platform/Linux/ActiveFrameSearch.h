#pragma once

#include "Platform/AccessibilityElement.h"

#include <functional>
#include <optional>

namespace zorvik {

/// Finds the window that holds state ACTIVE by asking the accessibility
/// registry's applications for their top-level windows, within fixed bounds:
/// used when no activation event has told which window is in front (at start,
/// after an application joined or left the bus).
namespace ActiveFrameSearch {

/// Applications of the registry looked at, in the registry's order.
inline constexpr int maximumApplications = 64;
/// Top-level windows looked at per application.
inline constexpr int maximumWindowsPerApplication = 16;
/// Reads of the whole search (child counts, children, states, process ids).
inline constexpr int maximumReads = 1024;

struct Found {
    AccessibilityElementRef window;
    qint64 processID = 0;
};

/// The first top-level window with state ACTIVE (and not defunct) under
/// `desktop`'s applications; nothing when none is, or when the search ran out
/// of reads or `expired` said stop. Applications that cannot be read are
/// skipped. Call on the accessibility thread.
std::optional<Found> find(AccessibilityElement& desktop, const std::function<bool()>& expired = {});

} // namespace ActiveFrameSearch
} // namespace zorvik
