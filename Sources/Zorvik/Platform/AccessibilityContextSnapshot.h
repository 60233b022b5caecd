#pragma once

#include "ActivityContext.h"
#include "Platform/AccessibilityElement.h"

namespace zorvik {

/// What is in focus in one application, as far as the capture policy lets it be known.
struct AccessibilityContextSnapshot {
    ActivityContext context;
    /// The focused element and its role could be determined.
    bool focusIsKnown = false;
    /// Secure text entry is on or a password field has the focus.
    bool isSensitiveContext = false;
    /// The window belongs to a browser and its title marks a private window.
    bool isLikelyPrivateBrowsing = false;
    /// The title was to be read from the window element (the window system
    /// gives none) and a read on the way failed: the focus, its role or the
    /// window's name, or the window no longer exists or the process shows no
    /// window in front (it is closing). Such a snapshot tells nothing new about
    /// the window.
    bool titleIsUnread = false;
    /// The focused window's element, when known.
    AccessibilityElementRef window;
};

} // namespace zorvik
