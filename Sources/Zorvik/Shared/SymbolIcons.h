#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace zorvik {

/// The app's own symbol set: monochrome line icons named after the symbol
/// names the screens use ("clock", "chevron.left", …), embedded as SVG
/// resources and tinted when drawn. An unknown name draws nothing; callers
/// keep their sizes regardless.
class SymbolIcons {
public:
    /// The set's drawings leave a margin inside their square; a symbol shown
    /// at a type size of n pixels is drawn in a square of n × glyphScale so
    /// that its strokes span about n pixels.
    static constexpr qreal glyphScale = 1.25;

    /// Every name in the set, sorted.
    static QStringList names();
    static bool contains(const QString& name);

    /// The symbol filling a square of `pixelSize` device-independent pixels,
    /// tinted `color`, rendered for `devicePixelRatio`. A transparent image of
    /// that size for an unknown name. Rendered images are cached.
    static QImage image(const QString& name, qreal pixelSize, const QColor& color, qreal devicePixelRatio = 1.0);

    /// Draws the symbol centred in `rect` as a square of the shorter side,
    /// at the painter's device pixel ratio.
    static void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);

    /// An icon that renders the symbol tinted `color` at any size (disabled:
    /// at 35 % opacity). A null icon for an unknown name.
    static QIcon icon(const QString& name, const QColor& color);
};

} // namespace zorvik
