#pragma once

#include "Home/HomeWidgetConfiguration.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zorvik {

class HomeWidgetStore;

/// The column of home widget cards: one card per visible widget of the store,
/// in the store's order, 12 px apart. Cards are made by `factory` (which
/// returns null for a kind it does not show) and kept by id, so a change of
/// the layout moves existing cards instead of making them again.
class HomeWidgetLayoutView : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(const HomeWidgetConfiguration&)>;

    HomeWidgetLayoutView(HomeWidgetStore& store, Factory factory, QWidget* parent = nullptr);

    /// The card shown for the widget `id`, or null.
    QWidget* card(const QString& id) const;
    /// The ids of the cards in display order.
    QStringList cardIDs() const;

    static constexpr int spacing = 12;

private:
    void rebuild();

    HomeWidgetStore& m_store;
    Factory m_factory;
    QVBoxLayout* m_layout;
    struct Card {
        HomeWidgetConfiguration configuration;
        QPointer<QWidget> widget;
    };
    QList<Card> m_cards;
};

} // namespace zorvik
