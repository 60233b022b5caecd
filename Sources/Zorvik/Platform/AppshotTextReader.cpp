#include "AppshotTextReader.h"

#include "Platform/AccessibilityContentReader.h"

namespace zorvik::AppshotTextReader {

namespace {

AppshotTextRead::Outcome outcome(AccessibilityContentResult::Outcome outcome)
{
    switch (outcome) {
    case AccessibilityContentResult::Outcome::captured:
        return AppshotTextRead::Outcome::captured;
    case AccessibilityContentResult::Outcome::empty:
        return AppshotTextRead::Outcome::empty;
    case AccessibilityContentResult::Outcome::failed:
        return AppshotTextRead::Outcome::failed;
    case AccessibilityContentResult::Outcome::permissionNeeded:
        return AppshotTextRead::Outcome::permissionNeeded;
    case AccessibilityContentResult::Outcome::secure:
        return AppshotTextRead::Outcome::secure;
    case AccessibilityContentResult::Outcome::cancelled:
        return AppshotTextRead::Outcome::cancelled;
    }
    return AppshotTextRead::Outcome::failed;
}

} // namespace

AppshotTextRead read(AccessibilityJob& job, const AccessibilityElementRef& window)
{
    if (!window)
        return { AppshotTextRead::Outcome::failed, std::nullopt, std::nullopt };
    // The target was chosen with the trust checked; the walk has no cancellation of its own.
    AccessibilityContentReader::Capture capture(nullptr, AccessibilityContentReader::Limits::appshot(), job.desktop());
    const AccessibilityContentResult result = capture.run(window, true);
    return { outcome(result.outcome), result.snapshot, result.pageURL };
}

} // namespace zorvik::AppshotTextReader
