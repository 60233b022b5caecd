#include "TimelineTableView.h"

#include "Theme.h"

#include <QGraphicsOpacityEffect>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace zorvik {

TimelineTableView::TimelineTableView(TimelineTableDataSource& dataSource, QWidget* parent)
    : QAbstractScrollArea(parent), m_dataSource(dataSource)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroller floats over the rows' right edge, so the rows' width (and
    // their measured heights) never depends on whether it is needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    verticalScrollBar()->setSingleStep(lineStep);
    m_overlay = new QScrollBar(Qt::Vertical, this);
    m_overlay->setObjectName(QStringLiteral("timeline-scroller"));
    // The wheel goes to this bar: a notch moves the desktop's wheel lines of
    // this step each, as a list moves (a bar's own step is 1 pixel).
    m_overlay->setSingleStep(lineStep);
    const QColor handle = Theme::Surface::pressed();
    m_overlay->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 0 2px 0; }"
                       "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, %4); border-radius: 3px;"
                       " min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue())
            .arg(std::max(double(handle.alphaF()) * 2, 0.16)));
    QScrollBar* inner = verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, m_overlay, [this](int minimum, int maximum) {
        m_overlay->setRange(minimum, maximum);
        m_overlay->setVisible(maximum > minimum);
    });
    connect(inner, &QScrollBar::valueChanged, m_overlay, &QScrollBar::setValue);
    connect(m_overlay, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_overlay->hide();
}

int TimelineTableView::contentWidth() const
{
    // The rows fill the whole area (no frame, the scroller floats above);
    // the widget's own width is current even before a deferred resize event.
    return width();
}

void TimelineTableView::reloadData()
{
    const int count = m_dataSource.rowCount();
    const int width = contentWidth();
    m_tops.resize(count);
    m_heights.resize(count);
    int y = 0;
    for (int i = 0; i < count; ++i) {
        m_tops[i] = y;
        m_heights[i] = m_dataSource.rowHeight(i, width);
        y += m_heights[i];
    }
    m_total = y;
    if (m_selected && *m_selected >= count)
        m_selected.reset();
    updateScrollBar();
    // A cell stays with its row id; it is configured again because the row's
    // value may have changed (an unchanged row makes that free).
    placeCells(true);
    viewport()->update();
}

QRect TimelineTableView::rowRect(int row) const
{
    if (row < 0 || row >= m_tops.size())
        return {};
    return {0, m_tops[row], contentWidth(), m_heights[row]};
}

int TimelineTableView::rowAt(int y) const
{
    if (m_tops.isEmpty() || y < 0 || y >= m_total)
        return -1;
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(it - m_tops.cbegin()) - 1;
}

std::optional<std::pair<int, int>> TimelineTableView::visibleRows() const
{
    const int top = scrollOffset();
    const int first = rowAt(top);
    if (first < 0)
        return std::nullopt;
    int last = rowAt(std::min(top + height() - 1, m_total - 1));
    if (last < first)
        last = first;
    return std::make_pair(first, last);
}

int TimelineTableView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

int TimelineTableView::maximumScrollOffset() const
{
    return std::max(m_total - height(), 0);
}

void TimelineTableView::setScrollOffset(int y)
{
    verticalScrollBar()->setValue(std::clamp(y, 0, maximumScrollOffset()));
    placeCells();
}

void TimelineTableView::updateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(height());
    m_overlay->setPageStep(height());
    bar->setRange(0, maximumScrollOffset());
}

QWidget* TimelineTableView::cellForRow(int row) const
{
    if (row < 0 || row >= m_tops.size())
        return nullptr;
    return m_shown.value(m_dataSource.rowID(row));
}

void TimelineTableView::placeCells(bool reconfigure)
{
    const std::optional<std::pair<int, int>> range = visibleRows();
    QHash<QString, QWidget*> keep;
    if (range) {
        for (int row = range->first; row <= range->second; ++row) {
            const QString id = m_dataSource.rowID(row);
            QWidget* cell = m_shown.take(id);
            if (cell && reconfigure) {
                m_dataSource.configureCell(cell, row);
            } else if (!cell) {
                const QString kind = m_dataSource.reuseIdentifier(row);
                QList<QWidget*>& pool = m_pool[kind];
                if (!pool.isEmpty()) {
                    cell = pool.takeLast();
                } else {
                    cell = m_dataSource.makeCell(kind);
                    cell->setParent(viewport());
                    m_cellKind.insert(cell, kind);
                }
                m_dataSource.configureCell(cell, row);
            }
            keep.insert(id, cell);
        }
    }
    for (QWidget* cell : std::as_const(m_shown)) {
        cell->hide();
        m_pool[m_cellKind.value(cell)].append(cell);
    }
    m_shown = std::move(keep);
    if (!range)
        return;
    const int offset = scrollOffset();
    const int width = contentWidth();
    for (int row = range->first; row <= range->second; ++row) {
        const QString id = m_dataSource.rowID(row);
        QWidget* cell = m_shown.value(id);
        const Effect effect = m_effects.value(id);
        cell->setGeometry(0, m_tops[row] - offset + int(std::lround(effect.translation)), width, m_heights[row]);
        auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(cell->graphicsEffect());
        if (effect.opacity < 1) {
            if (!opacity) {
                opacity = new QGraphicsOpacityEffect(cell);
                cell->setGraphicsEffect(opacity);
            }
            opacity->setOpacity(effect.opacity);
        } else if (opacity) {
            cell->setGraphicsEffect(nullptr);
        }
        cell->show();
    }
}

void TimelineTableView::setRowEffect(const QString& rowID, double translation, double opacity)
{
    if (std::abs(translation) < 0.01 && opacity >= 1)
        m_effects.remove(rowID);
    else
        m_effects.insert(rowID, Effect{translation, opacity});
    placeCells();
}

std::pair<double, double> TimelineTableView::rowEffect(const QString& rowID) const
{
    const Effect effect = m_effects.value(rowID);
    return {effect.translation, effect.opacity};
}

void TimelineTableView::clearRowEffects()
{
    if (m_effects.isEmpty())
        return;
    m_effects.clear();
    placeCells();
}

void TimelineTableView::setSelectedRow(std::optional<int> row)
{
    if (row && (*row < 0 || *row >= rowCount()))
        row.reset();
    if (row == m_selected)
        return;
    m_selected = row;
    viewport()->update();
}

void TimelineTableView::setSelectionEnabled(bool enabled)
{
    m_selectionEnabled = enabled;
    viewport()->update();
}

void TimelineTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_overlay->setGeometry(width() - 7, 0, 6, height());
    m_overlay->raise();
    updateScrollBar();
    const int width = contentWidth();
    if (width != m_lastWidth) {
        m_lastWidth = width;
        Q_EMIT contentWidthChanged(width);
    }
    placeCells();
}

void TimelineTableView::scrollContentsBy(int, int)
{
    placeCells();
    viewport()->update();
    Q_EMIT scrolled();
}

void TimelineTableView::paintEvent(QPaintEvent*)
{
    if (!m_selectionEnabled || !m_selected)
        return;
    QPainter painter(viewport());
    QRect rect = rowRect(*m_selected).translated(0, -scrollOffset());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Surface::selected());
    painter.drawRoundedRect(QRectF(rect).adjusted(2, 1, -2, -1), 8, 8);
}

void TimelineTableView::wheelEvent(QWheelEvent* event)
{
    // The built-in scroll bar is never shown, so it would not take the
    // wheel: the floating one does (notches and touchpad pixels alike).
    if (event->angleDelta().y() == 0 && event->pixelDelta().y() == 0) {
        event->ignore();
        return;
    }
    const int before = scrollOffset();
    QCoreApplication::sendEvent(m_overlay, event);
    event->setAccepted(scrollOffset() != before || (before > 0 && before < maximumScrollOffset()));
}

void TimelineTableView::mousePressEvent(QMouseEvent* event)
{
    if (m_selectionEnabled && event->button() == Qt::LeftButton) {
        const int row = rowAt(int(event->position().y()) + scrollOffset());
        setSelectedRow(row >= 0 ? std::optional<int>(row) : std::nullopt);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

} // namespace zorvik
