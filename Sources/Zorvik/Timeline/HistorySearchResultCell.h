#pragma once

#include "FoldedText.h"

#include "ActivityEvent.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zorvik {

class ActionButton;
class ContentActionButton;
class ElidedLabel;
class HighlightedTextView;

/// One row of the history search results: a card with the application's
/// icon and name, the date and time, a snippet around the first match with
/// every match marked, and a bottom line with the kind or an inspect button,
/// plus a delete button. Laid out by hand from its width.
class HistorySearchResultCell : public QWidget {
    Q_OBJECT
public:
    /// A text with the ranges that match the query's terms.
    struct Highlighted {
        QString text;
        QList<FoldedText::Range> matches;
    };

    explicit HistorySearchResultCell(QWidget* parent = nullptr);

    std::function<void(const ActivityEvent&)> onInspect;
    std::function<void(const ActivityEvent&)> onDelete;

    /// Shows `event` for the search text `query`.
    void configure(const ActivityEvent& event, const QString& query);
    const std::optional<ActivityEvent>& event() const { return m_event; }

    /// Places the parts for `width` (only when `apply`) and returns the row height.
    int placeContent(qreal width, bool apply);
    /// The row height of `event` shown for `query` at `width`; sets only the
    /// snippet, so a cell kept for measuring stays cheap.
    int measure(const ActivityEvent& event, const QString& query, qreal width);

    /// The text of the event shown for `query`: the best-matching of its texts,
    /// white space collapsed, cut to 210 characters around the first match.
    static QString matchingSnippet(const ActivityEvent& event, const QString& query);
    /// Every occurrence of every term of `query` in `text`.
    static Highlighted highlight(const QString& text, const QString& query);

    QLabel* icon() const { return m_icon; }
    ElidedLabel* title() const { return m_title; }
    ElidedLabel* date() const { return m_date; }
    HighlightedTextView* snippet() const { return m_snippet; }
    ElidedLabel* kind() const { return m_kind; }
    ContentActionButton* inspect() const { return m_inspect; }
    ActionButton* remove() const { return m_remove; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void inspectEvent();

    std::optional<ActivityEvent> m_event;
    QLabel* m_icon;
    ElidedLabel* m_title;
    ElidedLabel* m_date;
    HighlightedTextView* m_snippet;
    ElidedLabel* m_kind;
    ContentActionButton* m_inspect;
    ActionButton* m_remove;
};

} // namespace zorvik
