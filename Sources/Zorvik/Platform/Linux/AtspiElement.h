#pragma once

#include "Platform/AccessibilityElement.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace zorvik {

/// An element of the AT-SPI tree. Holds a reference to the libatspi object;
/// reads are only made on the AT-SPI thread, and the reference is given back
/// there whichever thread drops the last handle.
class AtspiElement final : public AccessibilityElement {
public:
    /// Takes over one reference to `accessible` (which must not be null).
    static AccessibilityElementRef adopt(AtspiAccessible* accessible);
    /// Adds a reference of its own.
    static AccessibilityElementRef retain(AtspiAccessible* accessible);
    ~AtspiElement() override;

    AtspiAccessible* accessible() const { return m_accessible; }

    AccessibilityRead<AccessibilityRole> role() override;
    AccessibilityRead<QString> name() override;
    AccessibilityRead<QString> description() override;
    AccessibilityRead<AccessibilityStates> states() override;
    AccessibilityRead<int> childCount() override;
    AccessibilityRead<AccessibilityElementRef> child(int index) override;
    AccessibilityRead<AccessibilityElementRef> parent() override;
    AccessibilityRead<qint64> processID() override;
    AccessibilityRead<QString> documentAttribute(const QString& name) override;
    AccessibilityRead<int> characterCount() override;
    AccessibilityRead<QString> text(int start, int end) override;
    AccessibilityRead<QRect> extents() override;
    AccessibilityRead<int> offsetAtPoint(const QPoint& point) override;

    bool isSame(const AccessibilityElement& other) const override;
    std::size_t identityHash() const override;

    static AccessibilityRole roleFrom(int atspiRole);

private:
    explicit AtspiElement(AtspiAccessible* accessible) : m_accessible(accessible) {}

    AtspiAccessible* m_accessible;
};

} // namespace zorvik
