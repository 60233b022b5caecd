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
    return [store, suggestions, cards](const ChatOverviewState& state) {
        QList<QWidget*> made;
        if (!store)
            return made;
        const std::optional<DayHistorySnapshot>& snapshot = state.snapshot();
        const QList<ActivityEvent> moments = snapshot ? snapshot->moments : QList<ActivityEvent>();
        const QList<ActivityEvent> events = snapshot ? snapshot->events : QList<ActivityEvent>();
        std::optional<QDate> day;
        if (snapshot) {
            const DayCalendar::Components parts = DayCalendar::system().components(snapshot->day);
            day = QDate(parts.year, parts.month, parts.day);
        }
        for (const HomeWidgetConfiguration& configuration : store->visibleWidgets()) {
            QWidget* card = nullptr;
            switch (configuration.kind.value()) {
            case HomeWidgetKind::Case::morningNote:
                card = new MorningNoteWidget;
                break;
            case HomeWidgetKind::Case::tomorrowSuggestions:
                card = new TomorrowSuggestionsWidget(suggestions.data(), cards.isPreview, cards.onSettings);
                break;
            case HomeWidgetKind::Case::savedMoments: {
                auto* widget = new SavedMomentsWidget(moments, day, configuration.maxVisibleItems);
                widget->onInspect = cards.onInspect;
                widget->onDelete = cards.onDelete;
                card = widget;
                break;
            }
            case HomeWidgetKind::Case::activityOverview:
                card = new ActivityOverviewWidget(events, moments, configuration.maxVisibleItems, cards.onInspect);
                break;
            case HomeWidgetKind::Case::dailyRecap:
            case HomeWidgetKind::Case::unknown:
                break;
            }
            if (card) {
                card->setProperty("homeWidgetID", configuration.id);
                made.append(card);
            }
        }
        return made;
    };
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
    // Hidden at once: a card only deleted later would stay drawn at its old
    // place until the next turn of the event loop.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_statusLine = nullptr;
    if (!m_state)
        return;
    if (m_cards) {
        for (QWidget* card : m_cards(*m_state))
            m_layout->addWidget(card);
    }
    const std::optional<Status> line = status(*m_state);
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
        retry->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 2px; }")
                                 .arg(colorName(Theme::amber())));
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
