#pragma once

#include "ActivityEvent.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zorvik {

class ElidedLabel;
class HighlightedTextView;
class HistorySearchBarView;
class HistorySearchResultCell;
class HistorySearchState;
class SymbolView;

/// The keyword search over all recorded history, shown in place of the day
/// timeline while the query is not empty: a header with the match count, the
/// result rows, a status block for searching, empty and failed states, and a
/// footer with paging. All search logic is the state's; this view forwards
/// typing and buttons to it and redraws from its fields on every change. The
/// search bar is created here and placed by the host.
class HistorySearchViewController : public QWidget {
    Q_OBJECT
public:
    explicit HistorySearchViewController(HistorySearchState& state, QWidget* parent = nullptr);
    ~HistorySearchViewController() override;

    /// Told the new value of isSearching() whenever it changes.
    std::function<void(bool)> onSearchModeChange;
    /// A row's "Read captured text" / "View appshot" button was pressed.
    std::function<void(const ActivityEvent&)> onInspect;
    /// A row's delete button was pressed.
    std::function<void(const ActivityEvent&)> onDelete;

    HistorySearchState& state() const { return m_state; }
    /// The search field bar; the host adds it to its own layout (it is not a child of this view).
    HistorySearchBarView* bar() const { return m_bar; }
    /// Whether the trimmed query was non-empty at the last render.
    bool isSearching() const { return m_isSearching; }
    /// The events the list shows (a copy of the state's at the last reload).
    const QList<ActivityEvent>& events() const { return m_events; }
    const QString& displayedQuery() const { return m_displayedQuery; }

    /// Puts `query` into the field and hands it to the state.
    void setQuery(const QString& query);

    /// Height of the row of `events()[row]` at the current list width (140 outside the list).
    int rowHeight(qsizetype row);
    /// The row cells on screen now, top first.
    QList<HistorySearchResultCell*> visibleCells() const;

    ElidedLabel* countLabel() const { return m_countLabel; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QWidget* statusStack() const { return m_statusStack; }
    SymbolView* statusIcon() const { return m_statusIcon; }
    ElidedLabel* statusTitle() const { return m_statusTitle; }
    QLabel* statusDetail() const { return m_statusDetail; }
    QPushButton* retryButton() const { return m_retryButton; }
    QWidget* footerStack() const { return m_footerStack; }
    ElidedLabel* footerLabel() const { return m_footerLabel; }
    QPushButton* moreButton() const { return m_moreButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void textChanged(const QString& text);
    bool handleKey(int key);
    void retrySearch();
    void loadMore();
    void widthChanged(int exactUntil);
    void measureEveryRow();
    void viewportResized();
    void placeRows();
    qreal listWidth() const;

    HistorySearchState& m_state;
    QPointer<HistorySearchBarView> m_bar;
    bool m_isSearching = false;
    QList<ActivityEvent> m_events;
    QScrollArea* m_scrollView;
    QWidget* m_list;
    ElidedLabel* m_countLabel;
    SymbolView* m_statusIcon;
    ElidedLabel* m_statusTitle;
    QLabel* m_statusDetail;
    QPushButton* m_retryButton;
    QPushButton* m_moreButton;
    ElidedLabel* m_footerLabel;
    QWidget* m_statusStack;
    QWidget* m_footerStack;
    HistorySearchResultCell* m_sizingCell;
    QString m_displayedQuery;
    std::optional<QString> m_lastAnimatedQuery;
    qreal m_lastWidth = 0;
    QHash<QString, int> m_heights;
    /// Row tops, cumulative; one more entry than rows.
    QList<int> m_offsets;
    QList<HistorySearchResultCell*> m_cells;
    QHash<HistorySearchResultCell*, qsizetype> m_cellRows;
    QMetaObject::Connection m_stateConnection;
    quint64 m_measureGeneration = 0;
    /// The height given to a row not measured yet.
    static constexpr int estimatedRowHeight = 138;
};

} // namespace zorvik
