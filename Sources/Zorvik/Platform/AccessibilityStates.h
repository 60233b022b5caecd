#pragma once

namespace zorvik {

/// The element states the readers look at.
struct AccessibilityStates {
    bool active = false;
    bool focused = false;
    bool focusable = false;
    bool visible = false;
    bool showing = false;
    bool editable = false;
    /// The element no longer exists in its application.
    bool defunct = false;

    friend bool operator==(const AccessibilityStates&, const AccessibilityStates&) = default;
};

} // namespace zorvik
