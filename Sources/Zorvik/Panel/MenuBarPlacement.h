#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace zorvik {

/// Where the panel goes, in screen coordinates (y grows downwards). A
/// rectangle is valid when all its parts are finite and its width and height
/// are above 0.
namespace MenuBarPlacement {

/// How far below the top of a screen a tray icon may lie to anchor the panel.
inline constexpr qreal anchorBand = 64;
/// Space kept between the panel and the edges of the screen's free area.
inline constexpr qreal margin = 12;

bool isValid(const QRectF& rect);

/// The index of the first valid screen that holds the whole anchor within its
/// top band; absent for an invalid anchor or when no screen does.
std::optional<int> visibleAnchorScreen(const QRectF& anchor, const QList<QRectF>& screens);

/// The panel in the top-right corner of `visibleFrame`, `margin` in from its
/// right and top (0 in a dimension of 24 or less), shrunk to fit; a zero
/// rectangle for an invalid frame.
QRectF fallbackFrame(const QSizeF& size, const QRectF& visibleFrame);

/// The panel just below the anchor, centred on it, moved and shrunk as needed
/// to stay `margin` inside `visibleFrame`.
QRectF anchoredFrame(const QSizeF& size, const QRectF& anchor, const QRectF& visibleFrame);

/// The panel for a click on a tray icon whose host tells no icon geometry, from
/// the pointer at the click (which is on the icon): hanging under it when the
/// pointer is in the top band of `screenFrame`, standing above it when in the
/// bottom band, centred on it and kept inside `visibleFrame`; absent elsewhere
/// (a side panel, an unknown place), where the corner frame serves.
std::optional<QRectF> pointerFrame(const QSizeF& size, const QPointF& pointer, const QRectF& screenFrame,
                                   const QRectF& visibleFrame);

} // namespace MenuBarPlacement

} // namespace zorvik
