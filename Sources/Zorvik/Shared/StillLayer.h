#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace zorvik {

/// A widget's still drawing (a background, a glow, a small part at rest) kept
/// as an image. Something animated in front repaints parts of it many times
/// a second; each repaint then copies kept pixels instead of filling shapes,
/// gradients or translucent colours again — large fills that Qt's raster
/// engine splits across its worker threads. Drawn again when the box, the
/// pixel ratio, the light or dark appearance or the caller's key changes, or
/// when invalidated.
class StillLayer {
public:
    /// Paints the kept image of the whole widget on `widget`, first drawing it
    /// with `draw` (on a transparent image in the widget's coordinates) when it
    /// is not current.
    void paint(QWidget& widget, const std::function<void(QPainter&)>& draw);
    /// The same for the part inside `box` (widget coordinates, whole pixels),
    /// painted with `painter` (whose opacity applies); `key` names what the
    /// drawing shows, and a new key draws it again.
    void paint(QPainter& painter, const QWidget& widget, const QRect& box, const QString& key,
               const std::function<void(QPainter&)>& draw);
    /// Drawn again at the next paint (its colours or shapes changed).
    void invalidate();

private:
    QImage m_image;
    QRect m_box;
    QString m_key;
    qreal m_ratio = 0;
    bool m_dark = false;
};

} // namespace zorvik
