#pragma once

#include "ActivityEvent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zorvik {

class ChatOverviewState;
class HomeWidgetStore;
class TodoSuggestionsSource;

/// The overview cards above the chat: one card per visible home widget, in the
/// layout's order (the widgets come from `cards`), then a status line while the
/// day loads or after it failed to load, with Retry.
class ChatOverviewCards final : public QWidget {
    Q_OBJECT
public:
    /// The status line to show: none, loading or failed.
    struct Status {
        std::optional<QString> symbol;
        QString message;
        bool isError = false;
        friend bool operator==(const Status&, const Status&) = default;
    };

    /// Builds the cards for the current state, in the layout's order.
    using CardFactory = std::function<QList<QWidget*>(const ChatOverviewState&)>;

    /// What the home-widget cards are made from.
    struct HomeCards {
        HomeWidgetStore* widgets = nullptr;
        TodoSuggestionsSource* suggestions = nullptr;
        bool isPreview = false;
        std::function<void()> onSettings;
        std::function<void(const ActivityEvent&)> onInspect;
        std::function<void(const ActivityEvent&)> onDelete;
    };

    ChatOverviewCards(ChatOverviewState& state, CardFactory cards = {}, QWidget* parent = nullptr);

    /// One card per visible widget of the layout, in its order: the "Today"
    /// card, the to-do suggestions, the day's saved moments and its footsteps,
    /// the last two from the state's snapshot (empty before the first one).
    /// Kinds the chat does not show get no card.
    static CardFactory homeCards(HomeCards cards);

    std::function<void()> onRetry;

    static std::optional<Status> status(const ChatOverviewState& state);
    /// Rebuilds the cards and the status line from the state.
    void reload();
    QWidget* statusLine() const { return m_statusLine; }

private:
    QPointer<ChatOverviewState> m_state;
    CardFactory m_cards;
    QVBoxLayout* m_layout;
    QWidget* m_statusLine = nullptr;
};

} // namespace zorvik
