#include "Chat/ChatOverviewCards.h"
#include "Home/HomeWidgetStore.h"
#include "Home/MorningNoteWidget.h"
#include "Home/SavedMomentsWidget.h"
#include "Shared/ChatOverviewState.h"
#include "L10n.h"
#include "UserDefaults.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

TEST(ChatOverview, TheStateNotifiesOnlyRealChangesAndTheLineFollowsIt)
{
    ChatOverviewState state;
    int changes = 0;
    QObject::connect(&state, &ChatOverviewState::changed, [&] { ++changes; });
    ChatOverviewCards cards(state);
    int retries = 0;
    cards.onRetry = [&] { ++retries; };
    EXPECT_EQ(cards.statusLine(), nullptr);

    state.setLoading(true);
    ASSERT_TRUE(cards.statusLine());
    EXPECT_EQ(ChatOverviewCards::status(state)->message, L10n::tr("Loading your day…"));
    DayHistorySnapshot snapshot;
    snapshot.day = 100;
    state.setSnapshot(snapshot);
    EXPECT_EQ(ChatOverviewCards::status(state)->message, L10n::tr("Updating history…"));
    state.setSnapshot(snapshot);
    state.setLoading(true);
    state.setErrorMessage(std::nullopt);
    EXPECT_EQ(changes, 2);

    // An error, even an empty one, replaces the loading line and offers Retry.
    state.setErrorMessage(QString());
    const auto line = ChatOverviewCards::status(state);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isError);
    EXPECT_EQ(line->symbol, QString("exclamationmark.circle"));
    auto* retry = cards.statusLine()->findChild<QAbstractButton*>();
    ASSERT_TRUE(retry);
    retry->click();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(cards.statusLine()->objectName(), "overview-load-status");
}

TEST(ChatOverview, CardsAreKeptAcrossHistoryUpdatesWithWhatTheUserOpened)
{
    QTemporaryDir home;
    UserDefaults suite(home.filePath("defaults.ini"));
    HomeWidgetStore widgets(suite);
    const HomeWidgetConfiguration morningCard { QStringLiteral("builtin.morningNote"), HomeWidgetKind::Case::morningNote,
                                                true, 1 };
    const HomeWidgetConfiguration momentsCard { QStringLiteral("builtin.savedMoments"),
                                                HomeWidgetKind::Case::savedMoments, true, 3 };
    widgets.setWidgets({ morningCard, momentsCard });
    ChatOverviewState state;
    ChatOverviewCards::HomeCards home_;
    home_.widgets = &widgets;
    ChatOverviewCards cards(state, ChatOverviewCards::homeCards(home_));

    DayHistorySnapshot snapshot;
    snapshot.day = 1'780'000'000;
    for (int i = 0; i < 6; ++i) {
        ActivityEvent moment;
        moment.id = QStringLiteral("m%1").arg(i);
        moment.kind = ActivityKind::moment;
        moment.occurredAt = snapshot.day + 3600 + i * 60;
        moment.note = QStringLiteral("Moment %1").arg(i);
        snapshot.moments.append(moment);
    }
    state.setSnapshot(snapshot);
    QPointer<SavedMomentsWidget> moments = cards.findChild<SavedMomentsWidget*>();
    QPointer<MorningNoteWidget> morning = cards.findChild<MorningNoteWidget*>();
    ASSERT_TRUE(moments);
    ASSERT_TRUE(morning);
    moments->toggle(); // "Show more"
    ASSERT_TRUE(moments->showsAll());

    // What recording does to the state within seconds: loading, a new snapshot, loaded.
    state.setLoading(true);
    ActivityEvent event;
    event.id = QStringLiteral("e1");
    event.occurredAt = snapshot.day + 7200;
    snapshot.events.append(event);
    state.setSnapshot(snapshot);
    state.setLoading(false);
    EXPECT_TRUE(moments) << "the saved moments card was made again";
    EXPECT_TRUE(morning) << "the morning card (and its mascot) was made again";
    ASSERT_EQ(cards.findChild<SavedMomentsWidget*>(), moments.data());
    EXPECT_TRUE(moments->showsAll());

    // A card whose configuration goes away goes with it.
    widgets.setWidgets({ morningCard });
    cards.reload();
    EXPECT_EQ(cards.card(QStringLiteral("builtin.savedMoments")), nullptr);
    EXPECT_EQ(cards.card(QStringLiteral("builtin.morningNote")), morning.data());
}
