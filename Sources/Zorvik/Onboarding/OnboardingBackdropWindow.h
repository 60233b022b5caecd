#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

namespace zorvik {

/// A stylised program window behind the panel in the capture step's picture:
/// window buttons, a sidebar and ten lines of a pretend editor.
class OnboardingBackdropWindow {
public:
    struct Line {
        qreal indent = 0;
        qreal width = 0; ///< a fraction of the room there is
        QColor color;
    };
    static QList<Line> lines();
    /// The editor line i's bar in a window of `size`.
    static QRectF lineRect(int i, QSizeF size);
    /// Paints the window into `rect`.
    static void paint(QPainter& painter, const QRectF& rect);
};

} // namespace zorvik
