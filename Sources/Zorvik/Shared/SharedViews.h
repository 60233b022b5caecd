#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace zorvik {

class ElidedLabel;
class SymbolView;

/// Adds `view` to `container` pinned to all four edges, `amount` pixels in.
/// The container gets a grid layout with that margin when it has no layout;
/// a second view pinned into the same container shares the cell (and the
/// first call's margin). A container laid out otherwise is left alone.
void inset(QWidget* view, QWidget* container, qreal amount);

/// A one-line label in the system font at `size` pixels with `weight` and
/// `color`, truncating its tail, keeping its height.
ElidedLabel* label(const QString& text, qreal size, QFont::Weight weight, const QColor& color);

/// The symbol `name` at `size` pixels tinted `color`, in a fixed square of
/// `size` + 3; without an image for an unknown name, but with that size.
SymbolView* symbol(const QString& name, qreal size, const QColor& color);

} // namespace zorvik
