#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QScrollBar;

namespace zorvik {

/// What the timeline table asks of its owner.
class TimelineTableDataSource {
public:
    virtual ~TimelineTableDataSource() = default;
    virtual int rowCount() const = 0;
    /// Identifies a row across updates: a shown cell stays with its row.
    virtual QString rowID(int row) const = 0;
    /// The row's height at `width` (the owner caches).
    virtual int rowHeight(int row, int width) = 0;
    /// The kind of cell the row needs; cells are reused within a kind.
    virtual QString reuseIdentifier(int row) const = 0;
    virtual QWidget* makeCell(const QString& reuseIdentifier) = 0;
    /// Configures a cell (new or reused) for the row.
    virtual void configureCell(QWidget* cell, int row) = 0;
};

/// A virtualised list of variable-height rows, one widget cell per visible
/// row: cells are created for the rows in view only and reused (by kind) as
/// rows scroll out. Row tops are a prefix sum of the owner's heights, so a
/// change of rows costs one pass over the (cached) heights.
class TimelineTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TimelineTableView(TimelineTableDataSource& dataSource, QWidget* parent = nullptr);

    /// Pixels of one line of scrolling, as a scroll area's list has.
    static constexpr int lineStep = 20;

    /// Reads every row's height again and re-places the visible cells (each
    /// is configured again). The scroll offset is kept, clamped.
    void reloadData();

    int rowCount() const { return int(m_tops.size()); }
    /// The row's rectangle in content coordinates (y from the top of row 0).
    QRect rowRect(int row) const;
    /// The row at content y, or -1.
    int rowAt(int y) const;
    /// The first and last rows intersecting the viewport; nothing when none.
    std::optional<std::pair<int, int>> visibleRows() const;
    int contentHeight() const { return m_total; }
    int scrollOffset() const;
    /// Scrolls to `y`, clamped to [0, contentHeight − viewport height].
    void setScrollOffset(int y);
    int maximumScrollOffset() const;
    /// The width cells are laid out at.
    int contentWidth() const;

    /// The cell shown for `row`, if it is in view.
    QWidget* cellForRow(int row) const;
    /// Every cell currently shown, by row id.
    const QHash<QString, QWidget*>& visibleCells() const { return m_shown; }

    std::optional<int> selectedRow() const { return m_selected; }
    void setSelectedRow(std::optional<int> row);
    /// Whether clicks select rows (and the selection is drawn).
    void setSelectionEnabled(bool enabled);

    /// A vertical translation and opacity applied to one row's cell while it
    /// animates (0 and 1 when still).
    void setRowEffect(const QString& rowID, double translation, double opacity);
    void clearRowEffects();
    /// The translation and opacity a row is animating through (0 and 1 when still).
    std::pair<double, double> rowEffect(const QString& rowID) const;

Q_SIGNALS:
    /// The viewport's width changed (cells need measuring again).
    void contentWidthChanged(int width);
    void scrolled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateScrollBar();
    void placeCells(bool reconfigure = false);

    TimelineTableDataSource& m_dataSource;
    QList<int> m_tops;
    QList<int> m_heights;
    int m_total = 0;
    int m_lastWidth = -1;
    QHash<QString, QWidget*> m_shown;
    QHash<QString, QList<QWidget*>> m_pool;
    QHash<QWidget*, QString> m_cellKind;
    struct Effect {
        double translation = 0;
        double opacity = 1;
    };
    QHash<QString, Effect> m_effects;
    std::optional<int> m_selected;
    bool m_selectionEnabled = true;
    QScrollBar* m_overlay = nullptr;
};

} // namespace zorvik
