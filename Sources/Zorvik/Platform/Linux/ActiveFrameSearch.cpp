#include "Platform/Linux/ActiveFrameSearch.h"

#include <QtGlobal>

namespace zorvik::ActiveFrameSearch {

std::optional<Found> find(AccessibilityElement& desktop, const std::function<bool()>& expired)
{
    int reads = 0;
    // One read more is allowed only while the budget and the deadline hold.
    const auto mayRead = [&] {
        if (reads >= maximumReads || (expired && expired()))
            return false;
        ++reads;
        return true;
    };
    if (!mayRead())
        return std::nullopt;
    const AccessibilityRead<int> applications = desktop.childCount();
    if (!applications.hasValue())
        return std::nullopt;
    for (int a = 0; a < qMin(applications.value(), maximumApplications); ++a) {
        if (!mayRead())
            return std::nullopt;
        const AccessibilityRead<AccessibilityElementRef> application = desktop.child(a);
        if (!application.hasValue() || !application.value())
            continue;
        const AccessibilityElementRef& app = application.value();
        if (!mayRead())
            return std::nullopt;
        const AccessibilityRead<int> windows = app->childCount();
        if (!windows.hasValue())
            continue;
        for (int w = 0; w < qMin(windows.value(), maximumWindowsPerApplication); ++w) {
            if (!mayRead())
                return std::nullopt;
            const AccessibilityRead<AccessibilityElementRef> window = app->child(w);
            if (!window.hasValue() || !window.value())
                continue;
            if (!mayRead())
                return std::nullopt;
            const AccessibilityRead<AccessibilityStates> states = window.value()->states();
            if (!states.hasValue() || states.value().defunct || !states.value().active)
                continue;
            if (!mayRead())
                return std::nullopt;
            const AccessibilityRead<qint64> pid = window.value()->processID();
            if (!pid.hasValue() || pid.value() <= 0)
                continue;
            return Found { window.value(), pid.value() };
        }
    }
    return std::nullopt;
}

} // namespace zorvik::ActiveFrameSearch
