#pragma once

#include <QLabel>

namespace zorvik {

/// A word-wrapping label that shows at most `maximumLines` lines of its text
/// (0: all of them), the last shown line ending in "…" when text is cut. The
/// tooltip holds the whole text.
class ClampedTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClampedTextLabel(const QString& text, int maximumLines, QWidget* parent = nullptr);

    QString fullText() const { return m_text; }
    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);
    /// Whether the shown text is shorter than the whole text at the current width.
    bool isClamped() const { return QLabel::text() != m_text; }

    /// `text` cut to `lines` lines of `width` pixels in `font` (all lines when `lines` is 0).
    static QString clamped(const QString& text, const QFont& font, int width, int lines);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString m_text;
    int m_maximumLines;
};

} // namespace zorvik
