#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zorvik {

/// Draws one frame of the morning mascot scene: six part images and a soft
/// ground in a 300 × 216 design space, moved by simple functions of the time
/// since the scene became visible (breathing, a swaying sprout, blinking eyes,
/// a pulsing sparkle). At t = 0 everything is at rest.
namespace MorningSpiritRenderer {

inline constexpr qreal designWidth = 300;
inline constexpr qreal designHeight = 216;

/// The part names in drawing order.
QStringList partNames();
/// Where each part is drawn, in design units.
QRectF partRect(const QString& part);

/// 0 at rest, 1 at full breath; period 5.6 s.
qreal breath(qreal t);
/// The sprout's sway in degrees; period 6.8 s.
qreal sproutAngle(qreal t);
/// The eyes' vertical scale: two blinks of 0.22 s every 8.4 s, from 2.8 s and 6.4 s.
qreal blink(qreal t);

/// Paints the frame at `t` seconds (negative counts as 0) scaled to `size`.
/// Parts missing from `images` are left out.
void paint(QPainter& painter, const QSizeF& size, qreal t, const QHash<QString, QImage>& images);
/// Paints the frame at `t` as one layer onto `painter` in `target`, lightening
/// what lies behind it (so the scene's dark parts melt into the card).
void composite(QPainter& painter, const QRectF& target, qreal t, const QHash<QString, QImage>& images);
/// The ground band under the mascot, in design units.
void paintGround(QPainter& painter);

} // namespace MorningSpiritRenderer

} // namespace zorvik
