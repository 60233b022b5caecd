#pragma once

#include "ActivityContext.h"
#include "Platform/AccessibilityElement.h"

#include <QRect>

#include <optional>

namespace zorvik {

/// The window an appshot is taken of, as chosen from the front application.
struct AppshotTarget {
    qint64 processID = 0;
    ActivityContext context;
    /// The window's accessibility element, when known.
    AccessibilityElementRef window;
    /// The application exposes no accessibility tree at all: without a window
    /// element it has nothing readable, which is no failed read.
    bool exposesNoTree = false;
    /// The window system's id of the window, when one was matched.
    std::optional<quint32> windowID;
    /// The window's frame on the screen (origin top left), when known.
    std::optional<QRect> frame;
};

} // namespace zorvik
