#pragma once

class QWidget;

namespace zorvik {

/// Accessibility of the kit's painted widgets beyond what Qt gives them.
struct KitAccessibility {
    /// Installs the interfaces below for the whole process: call once, after
    /// the application object and before the first window. Idempotent.
    ///
    /// Scroll areas answer a request for a child that is no longer there (a
    /// scroll bar that hid since the client counted the children) with none.
    static void install();

    /// Marks `widget` as decoration: assistive technology is told it is
    /// invisible and has no role. Idempotent.
    static void hide(QWidget& widget);
};

} // namespace zorvik
