#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

namespace zorvik {

/// A widget's still drawing (a background, a glow) kept as an image of the
/// widget's size. Something animated in front repaints parts of it many times
/// a second; each repaint then copies kept pixels instead of filling shapes,
/// gradients or translucent colours again — large fills that Qt's raster
/// engine splits across its worker threads. Drawn again when the size, the
/// pixel ratio or the light or dark appearance changes, or when invalidated.
class StillLayer {
public:
    /// Paints the kept image on `widget`, first drawing it with `draw` (on a
    /// transparent image in the widget's coordinates) when it is not current.
    void paint(QWidget& widget, const std::function<void(QPainter&)>& draw);
    /// Drawn again at the next paint (its colours or shapes changed).
    void invalidate();

private:
    QImage m_image;
    QSize m_size;
    qreal m_ratio = 0;
    bool m_dark = false;
};

} // namespace zorvik
