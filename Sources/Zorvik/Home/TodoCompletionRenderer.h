#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QTextLayout;

namespace zorvik {

/// The strike-through of a to-do's text: a thin line through the middle of
/// each line, filling the first line before it starts the next, up to
/// `progress` (0: none, 1: every line) of the text's whole length.
namespace TodoCompletionRenderer {

/// The struck length of each line of the given widths.
QList<qreal> strikeLengths(const QList<qreal>& lineWidths, qreal progress);
/// Strokes the strike lines of a laid-out text (no glyphs), at `offset`.
void paint(QPainter& painter, const QTextLayout& layout, qreal progress, const QPointF& offset = {});

} // namespace TodoCompletionRenderer

/// The check mark in `rect`: from the middle of the left edge down to 36 %
/// across the bottom, then up to the top-right corner.
QPainterPath todoCheckmarkPath(const QRectF& rect);
/// The first `fraction` (0…1) of the check mark's length.
QPainterPath trimmedTodoCheckmark(const QRectF& rect, qreal fraction);

} // namespace zorvik
