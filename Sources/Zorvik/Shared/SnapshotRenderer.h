#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace zorvik {

/// Renders widgets to PNG files with a pinned look: device pixel ratio 1, the
/// fixed snapshot fonts, no focus frame and no running animation. Used by the
/// snapshot mode and the gallery; works on the offscreen platform.
class SnapshotRenderer {
public:
    /// The fonts every snapshot uses: DejaVu Sans for Latin text, Noto Sans CJK
    /// for Chinese. Call once after the application object exists.
    static void pinFonts();

    /// Lays `widget` out at `size` (its own size when empty), renders it and
    /// writes a PNG to `path`, creating missing folders. Returns false with
    /// `error` set when the file cannot be written.
    static bool render(QWidget& widget, const QString& path, QSize size = {}, QString* error = nullptr);

    /// A line describing the pinned settings, written beside the PNGs.
    static QString appearanceDescription();
};

} // namespace zorvik
