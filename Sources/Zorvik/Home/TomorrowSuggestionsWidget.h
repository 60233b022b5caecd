#pragma once

#include "TodoItem.h"

#include <QDate>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zorvik {

class TodoCompletionRow;
class TodoSuggestionsSource;

/// The to-do card: the suggestions of the to-do service on a folded sheet of
/// paper, one completion row each, with a status line while the list is
/// empty, the failed-completion line, a Retry / Set up AI row after a failed
/// refresh and a Set up AI link while no model is configured. Showing it (and
/// every change of day while shown) asks the service for a refresh. In
/// preview it shows two sample to-dos that tick off locally.
class TomorrowSuggestionsWidget : public QWidget {
    Q_OBJECT
public:
    TomorrowSuggestionsWidget(TodoSuggestionsSource* service, bool isPreview, std::function<void()> onSettings,
                              QWidget* parent = nullptr);

    /// The wall clock in seconds since 1970 (tests may set their own).
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    const QList<TodoItem>& previewItems() const { return m_previewItems; }
    /// The shown rows, in order.
    const QList<TodoCompletionRow*>& rows() const { return m_rows; }
    /// Rebuilds the card from the service (or the samples).
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggleCompletion(const QUuid& id);
    void updateRows(const QList<TodoItem>& items);
    void checkDay();

    QPointer<TodoSuggestionsSource> m_service;
    bool m_isPreview;
    std::function<void()> m_onSettings;
    std::function<double()> m_now;
    QList<TodoItem> m_previewItems;
    QWidget* m_background;
    QWidget* m_card;
    QVBoxLayout* m_column;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<TodoCompletionRow*> m_rows;
    QList<QWidget*> m_dividers;
    QWidget* m_content = nullptr;
    QTimer m_minute;
    QDate m_day;
};

} // namespace zorvik
