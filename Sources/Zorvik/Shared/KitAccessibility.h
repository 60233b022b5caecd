#pragma once

class QWidget;

namespace zorvik {

/// Accessibility of the kit's painted widgets beyond what Qt gives them.
struct KitAccessibility {
    /// Marks `widget` as decoration: assistive technology is told it is
    /// invisible and has no role. Idempotent.
    static void hide(QWidget& widget);
};

} // namespace zorvik
