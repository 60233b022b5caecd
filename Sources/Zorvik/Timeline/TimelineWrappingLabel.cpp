#include "Timeline/TimelineWrappingLabel.h"

#include "L10n.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace zorvik {

namespace {

/// The label's text as the layout takes it: line feeds become line
/// separators (one unit each, so positions stay those of the text).
QString laidOutText(const QString& text)
{
    QString result = text;
    for (QChar& unit : result)
        if (unit == QLatin1Char('\n'))
            unit = QChar::LineSeparator;
    return result;
}

bool isCopy(const QKeyEvent& key) { return key.matches(QKeySequence::Copy); }
bool isSelectAll(const QKeyEvent& key) { return key.matches(QKeySequence::SelectAll); }

} // namespace

TimelineWrappingLabel::TimelineWrappingLabel(bool selectable, QWidget* parent)
    : QLabel(parent), m_selectable(selectable)
{
    setTextFormat(Qt::PlainText);
    // Wraps, and asks its layouts for a height at its width.
    setWordWrap(true);
    if (selectable) {
        // Its text is selected with the keys as with the mouse: Tab reaches it too.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::IBeamCursor);
    }
}

qreal TimelineWrappingLabel::layOut(QTextLayout& layout, qreal width, int maximumLines) const
{
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setText(laidOutText(text()));
    layout.setFont(font());
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font()).leading();
    qreal y = 0;
    qreal height = 0;
    int lines = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(width, 1));
        if (lines > 0)
            y += leading;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
        if (maximumLines <= 0 || lines <= maximumLines)
            height = y;
    }
    layout.endLayout();
    return height;
}

int TimelineWrappingLabel::heightForWidth(int width) const { return heightForWidth(width, 0); }

int TimelineWrappingLabel::heightForWidth(int width, int maximumLines) const
{
    const QMargins margins = contentsMargins();
    const int vertical = margins.top() + margins.bottom();
    if (text().isEmpty())
        return QFontMetrics(font()).height() + vertical;
    QTextLayout layout;
    const qreal height = layOut(layout, width - margins.left() - margins.right(), maximumLines);
    return int(std::ceil(height)) + vertical;
}

QSize TimelineWrappingLabel::sizeHint() const
{
    const int width = QLabel::sizeHint().width();
    return { width, heightForWidth(width) };
}

QSize TimelineWrappingLabel::minimumSizeHint() const
{
    // Any word breaks, so a few characters are as narrow as it needs to be.
    const QFontMetrics metrics(font());
    const int width = std::min(QLabel::minimumSizeHint().width(), 8 * metrics.averageCharWidth());
    return { width, metrics.height() };
}

std::pair<int, int> TimelineWrappingLabel::selection() const
{
    if (!m_selectable || m_selectedIn != text())
        return { 0, 0 };
    return { std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor) };
}

int TimelineWrappingLabel::cursorPosition() const
{
    return m_selectedIn == text() ? std::clamp(m_cursor, 0, int(text().size())) : 0;
}

QString TimelineWrappingLabel::selectedText() const
{
    const auto [start, end] = selection();
    return text().mid(start, end - start);
}

void TimelineWrappingLabel::select(int anchor, int cursor)
{
    m_selectedIn = text();
    m_anchor = std::clamp(anchor, 0, int(text().size()));
    m_cursor = std::clamp(cursor, 0, int(text().size()));
    update();
}

void TimelineWrappingLabel::copy()
{
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

void TimelineWrappingLabel::selectAll()
{
    if (!m_selectable)
        return;
    select(0, int(text().size()));
    shareSelection();
}

void TimelineWrappingLabel::shareSelection() const
{
    // X11's primary selection: a middle click elsewhere pastes it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString selected = selectedText();
    if (!selected.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(selected, QClipboard::Selection);
}

int TimelineWrappingLabel::positionAt(const QPointF& point) const
{
    const QRect area = contentsRect();
    QTextLayout layout;
    layOut(layout, area.width());
    const QPointF local = point - area.topLeft();
    if (layout.lineCount() == 0 || local.y() < 0)
        return 0;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        if (local.y() < line.y() + line.height())
            return line.xToCursor(local.x());
    }
    return int(text().size());
}

bool TimelineWrappingLabel::event(QEvent* event)
{
    // The copy and select-all keys are this label's while it has a selection
    // to give, before any menu's shortcut takes them.
    if (event->type() == QEvent::ShortcutOverride && m_selectable) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((isCopy(*key) && !selectedText().isEmpty()) || isSelectAll(*key)) {
            event->accept();
            return true;
        }
    }
    return QLabel::event(event);
}

void TimelineWrappingLabel::paintEvent(QPaintEvent*)
{
    if (text().isEmpty())
        return;
    const QRect area = contentsRect();
    QTextLayout layout;
    const qreal height = layOut(layout, area.width());
    // Only whole lines: a label given less height than its text (a line
    // limit) shows the lines that fit.
    qreal shown = 0;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        if (index > 0 && line.y() + line.height() > area.height() + 0.5)
            break;
        shown = line.y() + line.height();
    }
    QPointF origin = area.topLeft();
    if (alignment() & Qt::AlignVCenter)
        origin.ry() += std::max<qreal>(0, (area.height() - std::min(height, shown)) / 2);
    else if (alignment() & Qt::AlignBottom)
        origin.ry() += std::max<qreal>(0, area.height() - std::min(height, shown));

    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QList<QTextLayout::FormatRange> selections;
    if (const auto [start, end] = selection(); end > start) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = end - start;
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(range);
    }
    const QRectF clip(0, 0, area.width(), shown);
    painter.setClipRect(clip.translated(origin));
    layout.draw(&painter, origin, selections, clip);
    // The caret, where the keys select from.
    if (m_selectable && hasFocus())
        layout.drawCursor(&painter, origin, cursorPosition(), 1);
}

void TimelineWrappingLabel::mousePressEvent(QMouseEvent* event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    const int position = positionAt(event->position());
    if (event->modifiers() & Qt::ShiftModifier && m_selectedIn == text())
        select(m_anchor, position);
    else
        select(position, position);
    m_selecting = true;
    event->accept();
}

void TimelineWrappingLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    select(m_anchor, positionAt(event->position()));
    event->accept();
}

void TimelineWrappingLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_selecting) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    shareSelection();
    event->accept();
}

void TimelineWrappingLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer, from the boundary before it to the one after.
    const QString shown = text();
    const int position = positionAt(event->position());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, shown);
    words.setPosition(position);
    const bool startsHere = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem);
    const int start = startsHere ? position : std::max(0, int(words.toPreviousBoundary()));
    words.setPosition(position);
    const int next = int(words.toNextBoundary());
    const int end = next < 0 ? int(shown.size()) : next;
    select(start, end);
    m_selecting = false;
    shareSelection();
    event->accept();
}

bool TimelineWrappingLabel::moveCursor(const QKeyEvent& key)
{
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    static const Move moves[] = {
        { QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar },
        { QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar },
        { QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord },
        { QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord },
        { QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine },
        { QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine },
        { QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine },
        { QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine },
        { QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument },
        { QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument },
    };
    const Move* found = nullptr;
    bool extend = false;
    for (const Move& move : moves) {
        if (key.matches(move.move) || key.matches(move.select)) {
            found = &move;
            extend = key.matches(move.select);
            break;
        }
    }
    if (!found)
        return false;

    QTextLayout layout;
    layOut(layout, contentsRect().width());
    const int length = int(text().size());
    const int from = cursorPosition();
    const auto [start, end] = selection();
    const QTextLine line = layout.lineForTextPosition(std::min(from, std::max(length - 1, 0)));
    int to = from;
    switch (found->move) {
    case QKeySequence::MoveToNextChar:
        // Without Shift a selection collapses to its end, as in a text field.
        to = !extend && end > start ? end : layout.nextCursorPosition(from);
        break;
    case QKeySequence::MoveToPreviousChar:
        to = !extend && end > start ? start : layout.previousCursorPosition(from);
        break;
    case QKeySequence::MoveToNextWord:
        to = layout.nextCursorPosition(from, QTextLayout::SkipWords);
        break;
    case QKeySequence::MoveToPreviousWord:
        to = layout.previousCursorPosition(from, QTextLayout::SkipWords);
        break;
    case QKeySequence::MoveToNextLine:
    case QKeySequence::MoveToPreviousLine: {
        const int next = line.isValid() ? line.lineNumber() + (found->move == QKeySequence::MoveToNextLine ? 1 : -1) : -1;
        if (next < 0)
            to = 0;
        else if (next >= layout.lineCount())
            to = length;
        else
            to = layout.lineAt(next).xToCursor(line.cursorToX(from));
        break;
    }
    case QKeySequence::MoveToStartOfLine:
        to = line.isValid() ? line.textStart() : 0;
        break;
    case QKeySequence::MoveToEndOfLine: {
        to = line.isValid() ? line.textStart() + line.textLength() : length;
        // A wrapped line ends before the space it broke at.
        if (to > line.textStart() && to < length && text().at(to - 1).isSpace())
            --to;
        break;
    }
    case QKeySequence::MoveToStartOfDocument:
        to = 0;
        break;
    default:
        to = length;
        break;
    }
    select(extend ? (m_selectedIn == text() ? m_anchor : from) : to, to);
    if (extend)
        shareSelection();
    return true;
}

void TimelineWrappingLabel::keyPressEvent(QKeyEvent* event)
{
    if (m_selectable && moveCursor(*event)) {
        event->accept();
        return;
    }
    if (m_selectable && isCopy(*event)) {
        copy();
        event->accept();
        return;
    }
    if (m_selectable && isSelectAll(*event)) {
        selectAll();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TimelineWrappingLabel::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_selectable) {
        QLabel::contextMenuEvent(event);
        return;
    }
    // Its own Copy and Select All, as a text field's menu has them.
    QMenu menu(this);
    QAction* copyItem = menu.addAction(L10n::tr("Copy"), this, &TimelineWrappingLabel::copy);
    copyItem->setObjectName(QStringLiteral("copy"));
    copyItem->setShortcut(QKeySequence::Copy);
    copyItem->setEnabled(hasSelectedText());
    QAction* all = menu.addAction(L10n::tr("Select All"), this, &TimelineWrappingLabel::selectAll);
    all->setObjectName(QStringLiteral("selectAll"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
    event->accept();
}

void TimelineWrappingLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void TimelineWrappingLabel::focusOutEvent(QFocusEvent* event)
{
    // A menu opening over the label, or another window in front, keeps the
    // selection; the focus going to another control ends it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason
        && m_selectedIn == text() && m_anchor != m_cursor) {
        m_anchor = m_cursor;
    }
    update();
    QLabel::focusOutEvent(event);
}

} // namespace zorvik
