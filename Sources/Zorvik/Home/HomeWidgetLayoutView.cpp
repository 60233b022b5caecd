#include "Home/HomeWidgetLayoutView.h"

#include "Home/HomeWidgetStore.h"

#include <QVBoxLayout>

namespace zorvik {

HomeWidgetLayoutView::HomeWidgetLayoutView(HomeWidgetStore& store, Factory factory, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_factory(std::move(factory))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("home-widgets"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    connect(&m_store, &HomeWidgetStore::widgetsChanged, this, &HomeWidgetLayoutView::rebuild);
    rebuild();
}

QWidget* HomeWidgetLayoutView::card(const QString& id) const
{
    for (const Card& card : m_cards) {
        if (card.configuration.id == id)
            return card.widget;
    }
    return nullptr;
}

QStringList HomeWidgetLayoutView::cardIDs() const
{
    QStringList ids;
    for (const Card& card : m_cards)
        ids.append(card.configuration.id);
    return ids;
}

void HomeWidgetLayoutView::rebuild()
{
    QList<Card> previous = m_cards;
    m_cards.clear();
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (const HomeWidgetConfiguration& configuration : m_store.visibleWidgets()) {
        QPointer<QWidget> widget;
        for (qsizetype index = 0; index < previous.size(); ++index) {
            // A card is kept only while its whole entry is unchanged: a new
            // limit or kind needs a card made for it.
            if (previous[index].configuration == configuration && previous[index].widget) {
                widget = previous[index].widget;
                previous.removeAt(index);
                break;
            }
        }
        if (!widget)
            widget = m_factory ? m_factory(configuration) : nullptr;
        if (!widget)
            continue;
        widget->setParent(this);
        m_layout->addWidget(widget);
        widget->show();
        m_cards.append(Card{configuration, widget});
    }
    for (const Card& card : previous)
        delete card.widget.data();
}

} // namespace zorvik
