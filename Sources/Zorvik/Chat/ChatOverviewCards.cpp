#include "ChatOverviewCards.h"

#include "ChatOverviewState.h"
#include "ChatSpinner.h"
#include "DayCalendar.h"
#include "Home/ActivityOverviewWidget.h"
#include "Home/HomeWidgetStore.h"
#include "Home/SavedMomentsWidget.h"
#include "Home/MorningNoteWidget.h"
#include "Recaps/TodoSuggestionsSource.h"
#include "Home/TomorrowSuggestionsWidget.h"
#include "L10n.h"
#include "KitAccessibility.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvik {

namespace {

QString colorName(const QColor& color) { return color.name(QColor::HexArgb); }

} // namespace

ChatOverviewCards::ChatOverviewCards(ChatOverviewState& state, CardFactory cards, QWidget* parent)
    : QWidget(parent)
    , m_state(&state)
    , m_cards(std::move(cards))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("chat-overview"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    m_layout->setAlignment(Qt::AlignTop);
    connect(&state, &ChatOverviewState::changed, this, &ChatOverviewCards::reload);
    reload();
}

ChatOverviewCards::CardFactory ChatOverviewCards::homeCards(HomeCards cards)
{
    QPointer<HomeWidgetStore> store(cards.widgets);
    QPointer<TodoSuggestionsSource> suggestions(cards.suggestions);
    struct DayInputs {
        QList<ActivityEvent> moments;
        QList<ActivityEvent> events;
        std::optional<QDate> day;
    };
    auto inputs = [](const ChatOverviewState& state) {
        DayInputs made;
        const std::optional<DayHistorySnapshot>& snapshot = state.snapshot();
        if (!snapshot)
            return made;
        made.moments = snapshot->moments;
        made.events = snapshot->events;
        const DayCalendar::Components parts = DayCalendar::system().components(snapshot->day);
        made.day = QDate(parts.year, parts.month, parts.day);
        return made;
    };
    CardFactory factory;
    factory.configurations = [store] {
        return store ? store->visibleWidgets() : QList<HomeWidgetConfiguration>();
    };
    factory.make = [suggestions, cards, inputs](const HomeWidgetConfiguration& configuration,
                                                const ChatOverviewState& state) -> QWidget* {
        const DayInputs day = inputs(state);
        switch (configuration.kind.value()) {
        case HomeWidgetKind::Case::morningNote:
            return new MorningNoteWidget;
        case HomeWidgetKind::Case::tomorrowSuggestions:
            return new TomorrowSuggestionsWidget(suggestions.data(), cards.isPreview, cards.onSettings);
        case HomeWidgetKind::Case::savedMoments: {
            auto* widget = new SavedMomentsWidget(day.moments, day.day, configuration.maxVisibleItems);
            widget->onInspect = cards.onInspect;
            widget->onDelete = cards.onDelete;
            return widget;
        }
        case HomeWidgetKind::Case::activityOverview:
            return new ActivityOverviewWidget(day.events, day.moments, configuration.maxVisibleItems, cards.onInspect);
        case HomeWidgetKind::Case::dailyRecap:
        case HomeWidgetKind::Case::unknown:
            break;
        }
        return nullptr;
    };
    factory.update = [inputs](QWidget& card, const HomeWidgetConfiguration& configuration,
                              const ChatOverviewState& state) {
        const DayInputs day = inputs(state);
        if (auto* moments = qobject_cast<SavedMomentsWidget*>(&card)) {
            moments->update(day.moments, day.day, configuration.maxVisibleItems);
            return true;
        }
        if (auto* footsteps = qobject_cast<ActivityOverviewWidget*>(&card))
            return footsteps->shows(day.events, day.moments, configuration.maxVisibleItems);
        // The "Today" row and the to-do card follow their own sources.
        return true;
    };
    return factory;
}

QWidget* ChatOverviewCards::card(const QString& id) const
{
    for (const Kept& kept : m_kept)
        if (kept.configuration.id == id)
            return kept.widget;
    return nullptr;
}

std::optional<ChatOverviewCards::Status> ChatOverviewCards::status(const ChatOverviewState& state)
{
    if (state.errorMessage())
        return Status { QStringLiteral("exclamationmark.circle"), *state.errorMessage(), true };
    if (state.isLoading())
        return Status { std::nullopt, state.snapshot() ? L10n::tr("Updating history…") : L10n::tr("Loading your day…"),
                        false };
    return std::nullopt;
}

void ChatOverviewCards::reload()
{
    QList<HomeWidgetConfiguration> wanted;
    if (m_state && m_cards)
        wanted = m_cards.configurations();
    QList<Kept> next;
    for (const HomeWidgetConfiguration& configuration : wanted) {
        auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& kept) {
            return kept.widget && kept.configuration.id == configuration.id && kept.configuration.kind == configuration.kind;
        });
        QPointer<QWidget> widget;
        if (found != m_kept.end()) {
            widget = found->widget;
            m_kept.erase(found);
            if (!m_cards.update || !m_cards.update(*widget, configuration, *m_state)) {
                // Replaced at the same place.
                QWidget* made = m_cards.make(configuration, *m_state);
                m_layout->removeWidget(widget);
                widget->hide();
                widget->deleteLater();
                widget = made;
            }
        } else {
            widget = m_cards.make(configuration, *m_state);
        }
        if (!widget)
            continue;
        widget->setProperty("homeWidgetID", configuration.id);
        next.append(Kept { widget, configuration });
    }
    // Cards no longer in the layout go; hidden at once, because a card only
    // deleted later would stay drawn at its old place until the next turn of
    // the event loop.
    for (const Kept& gone : std::as_const(m_kept)) {
        if (gone.widget) {
            m_layout->removeWidget(gone.widget);
            gone.widget->hide();
            gone.widget->deleteLater();
        }
    }
    m_kept = next;
    // Lay the cards out in order, touching the layout only when the order changed.
    for (int index = 0; index < m_kept.size(); ++index) {
        QWidget* widget = m_kept[index].widget;
        if (m_layout->indexOf(widget) != index) {
            m_layout->removeWidget(widget);
            m_layout->insertWidget(index, widget);
        }
    }
    updateStatusLine();
}

void ChatOverviewCards::updateStatusLine()
{
    const std::optional<Status> line = m_state ? status(*m_state) : std::nullopt;
    if (m_statusLine && line == m_shownStatus) {
        const int last = m_layout->count() - 1;
        if (m_layout->indexOf(m_statusLine) != last) {
            m_layout->removeWidget(m_statusLine);
            m_layout->addWidget(m_statusLine);
        }
        return;
    }
    if (m_statusLine) {
        m_layout->removeWidget(m_statusLine);
        m_statusLine->hide();
        m_statusLine->deleteLater();
        m_statusLine = nullptr;
    }
    m_shownStatus = line;
    if (!line)
        return;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("overview-load-status"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    const QColor tint = line->isError ? Theme::amber() : Theme::secondary();
    if (line->symbol) {
        auto* symbol = new QLabel(row);
        symbol->setPixmap(QPixmap::fromImage(SymbolIcons::image(*line->symbol, 10, tint, devicePixelRatioF())));
        KitAccessibility::hide(*symbol);
        layout->addWidget(symbol, 0, Qt::AlignVCenter);
    } else {
        layout->addWidget(new ChatSpinner(12, row), 0, Qt::AlignVCenter);
    }
    auto* message = new QLabel(line->message, row);
    message->setFont(Theme::font(12));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1").arg(colorName(tint)));
    layout->addWidget(message, 1, Qt::AlignVCenter);
    if (line->isError) {
        auto* retry = new QPushButton(row);
        retry->setFlat(true);
        retry->setCursor(Qt::PointingHandCursor);
        retry->setText(L10n::tr("Retry"));
        retry->setIcon(QIcon(QPixmap::fromImage(SymbolIcons::image(QStringLiteral("arrow.clockwise"), 8, Theme::amber(),
                                                                     devicePixelRatioF()))));
        retry->setLayoutDirection(Qt::RightToLeft);
        retry->setIconSize(QSize(8, 8));
        retry->setFont(Theme::font(12, QFont::Medium));
        retry->setStyleSheet(
            Theme::textStyle(QStringLiteral("QPushButton"), Theme::amber(), QStringLiteral("border: none; padding: 0 2px;")));
        connect(retry, &QPushButton::clicked, this, [this] {
            if (onRetry)
                onRetry();
        });
        layout->addWidget(retry, 0, Qt::AlignVCenter);
    }
    m_statusLine = row;
    m_layout->addWidget(row);
}

} // namespace zorvik
