#pragma once

#include "Platform/AccessibilityRead.h"
#include "Platform/AccessibilityRole.h"
#include "Platform/AccessibilityStates.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstddef>
#include <memory>

namespace zorvik {

class AccessibilityElement;
using AccessibilityElementRef = std::shared_ptr<AccessibilityElement>;

/// One element of an application's accessibility tree. Every read asks the
/// application (names, descriptions and text are never served from a cache)
/// and is bounded by the messaging timeout of the current job. Elements may
/// only be used inside a job on the accessibility thread (AccessibilityWorker);
/// holding one elsewhere is fine, reading it is not.
class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;

    virtual AccessibilityRead<AccessibilityRole> role() = 0;
    virtual AccessibilityRead<QString> name() = 0;
    virtual AccessibilityRead<QString> description() = 0;
    virtual AccessibilityRead<AccessibilityStates> states() = 0;
    virtual AccessibilityRead<int> childCount() = 0;
    virtual AccessibilityRead<AccessibilityElementRef> child(int index) = 0;
    virtual AccessibilityRead<AccessibilityElementRef> parent() = 0;
    virtual AccessibilityRead<qint64> processID() = 0;
    /// An attribute of the element's document interface ("DocURL", "URI");
    /// absent when it has no document interface or no such attribute.
    virtual AccessibilityRead<QString> documentAttribute(const QString& name) = 0;
    /// Text interface: absent when the element has none.
    virtual AccessibilityRead<int> characterCount() = 0;
    /// Characters [start, end) of the text interface, offsets in characters.
    virtual AccessibilityRead<QString> text(int start, int end) = 0;
    /// Frame in screen coordinates (origin top left).
    virtual AccessibilityRead<QRect> extents() = 0;
    /// Text interface: the offset (in characters) of the character at a point
    /// in screen coordinates; absent without a text interface.
    virtual AccessibilityRead<int> offsetAtPoint(const QPoint& point) = 0;

    /// The same element of the same application (no round trip).
    virtual bool isSame(const AccessibilityElement& other) const = 0;
    /// Equal for elements that are the same.
    virtual std::size_t identityHash() const = 0;
};

} // namespace zorvik
