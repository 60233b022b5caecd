#pragma once

#include <QLabel>

#include <optional>

class QTextLayout;

namespace zorvik {

/// A text label of the timeline's rows: plain text wrapped at word
/// boundaries and, where one word is longer than a line (a web address as a
/// window title), inside that word, so no text runs past the right edge.
/// The same text layout measures and draws it. A selectable label takes the
/// keyboard focus (a click or Tab) and a selection with the mouse (a double
/// click takes a word) or with Shift and the arrow, Home and End keys, and
/// copies it with the copy key, its own menu's or the main menu's Copy, or a
/// middle click elsewhere.
class TimelineWrappingLabel final : public QLabel {
    Q_OBJECT
    /// Asked by the main menu, which enables Copy only with a selection.
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    explicit TimelineWrappingLabel(bool selectable, QWidget* parent = nullptr);

    bool isSelectable() const { return m_selectable; }
    /// The selected part of the text; empty without a selection.
    QString selectedText() const;
    bool hasSelectedText() const { return !selectedText().isEmpty(); }
    /// Where the keyboard's caret is, as a position in the text.
    int cursorPosition() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    /// The height of the first `maximumLines` lines at `width` (all of them for 0).
    int heightForWidth(int width, int maximumLines) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void copy();
    void selectAll();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    /// Lays the text out at `width`; answers the height of its first
    /// `maximumLines` lines (all for 0).
    qreal layOut(QTextLayout& layout, qreal width, int maximumLines = 0) const;
    /// The text position under `point` (widget coordinates).
    int positionAt(const QPointF& point) const;
    std::pair<int, int> selection() const;
    void select(int anchor, int cursor);
    /// Moves the caret as `key` asks (extending the selection with Shift);
    /// false for a key that moves nothing.
    bool moveCursor(const QKeyEvent& key);
    void shareSelection() const;

    bool m_selectable;
    bool m_selecting = false;
    int m_anchor = 0;
    int m_cursor = 0;
    /// The text the selection was made in: another text clears it.
    QString m_selectedIn;
};

} // namespace zorvik
