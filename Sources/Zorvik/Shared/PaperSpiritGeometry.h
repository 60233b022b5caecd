#pragma once

#include <QPainterPath>

namespace zorvik {

/// The mascot's vector shapes in a 1024 × 1024 design space whose y axis
/// points down. Each call builds a new path.
struct PaperSpiritGeometry {
    /// The sheet's outline alone.
    static QPainterPath paper();
    /// Outline, inner contour and fold, to be filled with the odd-even rule:
    /// a thick ink border around the sheet with the folded corner cut out.
    static QPainterPath ink();
    /// The folded corner at the upper right, alone.
    static QPainterPath fold();
    static QPainterPath leftEye();
    static QPainterPath rightEye();

    static constexpr qreal designSize = 1024.0;
};

} // namespace zorvik
