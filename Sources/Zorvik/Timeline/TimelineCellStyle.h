#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPainter;

namespace zorvik {

/// What the timeline's cells share: the time column, the rail with its dot,
/// the wrapping labels and their measuring.
struct TimelineCellStyle {
    static constexpr int contentX = 80;
    static constexpr int topInset = 10;
    static constexpr int bottomInset = 18;
    static constexpr int railX = 64;

    /// The rail at x 64 in Theme::Border::timeline(), broken around the dot
    /// (above it unless first, below it unless last), then the 6-px dot.
    static void paintRail(QPainter& painter, int height, bool isFirst, bool isLast, const QColor& dot);

    /// A multi-line label, 12 px, in `color`, selectable or not; a word
    /// longer than its line breaks inside (a TimelineWrappingLabel).
    static QLabel* wrappingLabel(const QColor& color, bool selectable, QFont::Weight weight = QFont::Normal);
    /// The 12-px time label with tabular digits, right-aligned, one line.
    static QLabel* timeLabel(const QColor& color);
    /// The wrapping-label looks of the event rows, for measuring without a cell.
    enum class TextStyle { title, plain, selectable };
    /// The height a wrapping label of `style` needs for `text` at `width`, as
    /// `measure` gives it for such a label (remembered by style, width and text).
    static int measureText(const QString& text, TextStyle style, int width, int maximumLines = 0);
    /// Forgets the remembered heights (benchmarks measure cold).
    static void forgetMeasurements();
    /// A wrapping label of `style` (its colour given).
    static QLabel* wrappingLabel(TextStyle style, const QColor& color);
    /// The height the label needs at `width` (rounded up), at most
    /// `maximumLines` lines when given; an empty label measures one line.
    static int measure(const QLabel& label, int width, int maximumLines = 0);
    /// `text` cut to at most `lines` lines at `width` in `font`, the last
    /// kept line ending in "…" when anything was cut.
    static QString elidedToLines(const QString& text, const QFont& font, int width, int lines);
    /// 12 px with digits of equal width.
    static QFont timeFont();
};

} // namespace zorvik
