#pragma once

#include "Platform/AppshotPlatform.h"
#include "Platform/AccessibilityJob.h"

namespace zorvik {

/// Reads the visible text of one window inside a job on the accessibility
/// thread, bounded by the appshot limits (ContentLimits::appshot).
namespace AppshotTextReader {

AppshotTextRead read(AccessibilityJob& job, const AccessibilityElementRef& window);

} // namespace AppshotTextReader
} // namespace zorvik
