#pragma once

#include "FoldedText.h"

#include <QList>
#include <QWidget>

namespace zorvik {

/// A wrapping plain text in the system font at 12 px, Theme::secondary(),
/// line spacing 2, with marked ranges in Theme::amber() at medium weight on
/// the search-match surface. The text is never read as markup. At most
/// `maximumLines` lines (0: no limit); the last shown line ends in "…" when
/// text is left out.
class HighlightedTextView : public QWidget {
    Q_OBJECT
public:
    explicit HighlightedTextView(QWidget* parent = nullptr);

    void setText(const QString& text, const QList<FoldedText::Range>& marks);
    const QString& text() const { return m_text; }
    const QList<FoldedText::Range>& marks() const { return m_marks; }

    void setMaximumLines(int lines);
    int maximumLines() const { return m_maximumLines; }

    static constexpr qreal lineSpacing = 2;

    /// The height the text needs at `width`, up to the line limit.
    qreal neededHeight(qreal width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    QList<Line> lines(qreal width, bool* cut) const;

    QString m_text;
    QList<FoldedText::Range> m_marks;
    int m_maximumLines = 0;
};

} // namespace zorvik
