#include "Chat/ChatOverviewCards.h"
#include "Shared/ChatOverviewState.h"
#include "L10n.h"

#include <QAbstractButton>
#include <QLabel>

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
