#pragma once

#include "ActivityEvent.h"
#include "Home/HomeWidgetConfiguration.h"

#include <QHash>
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
/// day loads or after it failed to load, with Retry. Cards are kept by their
/// configuration id and brought up to date in place, so what the user opened,
/// focused or is watching inside one survives every change of the day.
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

    /// Makes and updates the cards of the visible widget configurations.
    struct CardFactory {
        /// The configurations to show, in order (a null function: none).
        std::function<QList<HomeWidgetConfiguration>()> configurations;
        /// A new card for a configuration, or null when the chat shows none for it.
        std::function<QWidget*(const HomeWidgetConfiguration&, const ChatOverviewState&)> make;
        /// Brings a kept card up to date; false when it must be made again.
        std::function<bool(QWidget&, const HomeWidgetConfiguration&, const ChatOverviewState&)> update;
        explicit operator bool() const { return bool(configurations) && bool(make); }
    };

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
    /// Brings the cards and the status line up to date with the state.
    void reload();
    QWidget* statusLine() const { return m_statusLine; }
    /// The card shown for a configuration id, if any.
    QWidget* card(const QString& id) const;

private:
    struct Kept {
        QPointer<QWidget> widget;
        HomeWidgetConfiguration configuration;
    };
    void updateStatusLine();

    QPointer<ChatOverviewState> m_state;
    CardFactory m_cards;
    QVBoxLayout* m_layout;
    QList<Kept> m_kept;
    QWidget* m_statusLine = nullptr;
    std::optional<Status> m_shownStatus;
};

} // namespace zorvik
