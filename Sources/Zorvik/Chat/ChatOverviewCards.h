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

    ChatOverviewCards(ChatOverviewState& state, CardFactory cards = {}, QWidget* parent = nullptr);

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
    std::optional<Status> m_shownStatus;
};

} // namespace zorvik
