#include "AIError.h"
#include "ActivityStore.h"
#include "ContentSnapshot.h"
#include "DayCalendar.h"
#include "L10n.h"
#include "ReviewPreparation.h"
#include "ActivityStoreTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace zorvik;

namespace {

// 2026-03-01T00:00:00Z; the calendar below reckons days in UTC.
constexpr Instant kDay = 1772323200;
const QString kToken = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");

std::optional<AIError::Case> failure(const std::function<void()>& body)
{
    try {
        body();
    } catch (const AIError& error) {
        return error.errorCase();
    }
    return std::nullopt;
}

ActivityEvent event(const QString& id, Instant at, ActivityKind kind = ActivityKind::windowChanged,
                    const QString& title = QStringLiteral("notes.md"),
                    const std::optional<QString>& content = std::nullopt)
{
    ActivityEvent e { .id = id,
                      .occurredAt = at,
                      .kind = content ? ActivityKind(ActivityKind::contentChanged) : kind,
                      .context = { .applicationID = QStringLiteral("org.gnome.TextEditor"),
                                   .applicationName = QStringLiteral("Text Editor"),
                                   .windowTitle = title },
                      .count = 1 };
    if (kind == ActivityKind::moment)
        e.note = QStringLiteral("kept for later");
    if (content)
        e.content = ContentSnapshot(*content, 1, false, ContentLimits { 1000000, 300 });
    return e;
}

QString eventID(int index) { return QStringLiteral("e%1").arg(index, 5, 10, QLatin1Char('0')); }

class ReviewPreparationTest : public ::testing::Test {
protected:
    ReviewPreparationTest() { open(); }

    QString path() const { return QDir(home.path()).filePath(QStringLiteral("activity.sqlite")); }

    void open()
    {
        owned = std::make_unique<ActivityStore>(QUrl::fromLocalFile(path()), ActivityStore::AccessMode::readWrite);
    }

    /// Writes many events in one transaction; the store adds their search rows when it opens again.
    void appendAll(const QList<ActivityEvent>& events)
    {
        owned.reset();
        {
            test::RawDatabase raw(path());
            raw.exec("BEGIN");
            for (const ActivityEvent& e : events) {
                const QByteArray sql = QStringLiteral("INSERT INTO activity_events VALUES ('%1', %2, '%3', '%4', x'%5')")
                                           .arg(e.id)
                                           .arg(e.occurredAt, 0, 'f', 3)
                                           .arg(e.kind.rawValue(), e.context.applicationID,
                                                QString::fromLatin1(e.encoded().toHex()))
                                           .toUtf8();
                raw.exec(sql.constData());
            }
            raw.exec("COMMIT");
        }
        open();
    }

    PreparedReview prepare(qint64 maximumBytes = ReviewPreparation::standardBudget, bool includeContent = true)
    {
        return ReviewPreparation::prepare(store(), kDay + 3600, calendar, includeContent, maximumBytes,
                                          RedactionOptions::secrets);
    }

    test::TemporaryHome home;
    std::unique_ptr<ActivityStore> owned;
    ActivityStore& store() { return *owned; }
    DayCalendar calendar { QStringLiteral("UTC") };
};

} // namespace

TEST_F(ReviewPreparationTest, smallDayIsSentWholeOldestFirst)
{
    for (int i = 9; i >= 0; --i)
        store().append(event(eventID(i), kDay + 60 * i));
    store().append(event(QStringLiteral("yesterday"), kDay - 1));
    store().append(event(QStringLiteral("tomorrow"), kDay + 86400));

    const PreparedReview prepared = prepare();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected.append(eventID(i));
    EXPECT_EQ(prepared.sourceEventIDs, expected);
    ASSERT_EQ(prepared.input.records.size(), 10);
    EXPECT_EQ(prepared.input.records.first().id, eventID(0));
    EXPECT_EQ(prepared.input.totalEventCount, 10);
    EXPECT_FALSE(prepared.input.isPartial);
    EXPECT_EQ(prepared.input.date, kDay);
    EXPECT_EQ(prepared.input.timeZoneIdentifier, "UTC");
    EXPECT_EQ(prepared.input.outputLanguage, L10n::language());
    EXPECT_TRUE(prepared.input.previousSuggestions.isEmpty());
    EXPECT_EQ(prepared.revision, store().historyRevision());
}

TEST_F(ReviewPreparationTest, spreadTakesFirstAndLastAndAtMost160)
{
    EXPECT_EQ(ReviewPreparation::spreadIndexes(0), QList<qsizetype>());
    EXPECT_EQ(ReviewPreparation::spreadIndexes(1), QList<qsizetype>({ 0 }));
    EXPECT_EQ(ReviewPreparation::spreadIndexes(2), QList<qsizetype>({ 0, 1 }));
    EXPECT_EQ(ReviewPreparation::spreadIndexes(3), QList<qsizetype>({ 0, 1, 2 }));
    const QList<qsizetype> large = ReviewPreparation::spreadIndexes(5120);
    ASSERT_EQ(large.size(), 160);
    EXPECT_EQ(large.first(), 0);
    EXPECT_EQ(large.last(), 5119);
    EXPECT_EQ(large.at(1), 5119 / 159);
    EXPECT_TRUE(std::is_sorted(large.cbegin(), large.cend()));
    EXPECT_EQ(ReviewPreparation::spreadIndexes(161).last(), 160);
}

TEST_F(ReviewPreparationTest, busyDayPutsLatestMomentsFirstThenTheSpread)
{
    // 5,120 events one second apart; those at 1,000 to 1,119 are saved moments.
    constexpr int total = 5120;
    QList<ActivityEvent> events;
    for (int i = 0; i < total; ++i)
        events.append(event(eventID(i), kDay + i, i >= 1000 && i < 1120 ? ActivityKind::moment
                                                                       : ActivityKind::windowChanged));
    appendAll(events);

    const PreparedReview prepared = prepare();
    const QSet<QString> chosen(prepared.sourceEventIDs.cbegin(), prepared.sourceEventIDs.cend());
    EXPECT_EQ(prepared.sourceEventIDs.size(), 200);
    EXPECT_EQ(chosen.size(), 200);
    EXPECT_EQ(prepared.input.totalEventCount, total);
    EXPECT_TRUE(prepared.input.isPartial);
    for (int i = 1040; i < 1120; ++i)
        EXPECT_TRUE(chosen.contains(eventID(i))) << "latest moment " << i;
    // The rest is filled from the spread in its order: 120 of its records, the day's first among them.
    const QList<qsizetype> spread = ReviewPreparation::spreadIndexes(total);
    int spreadChosen = 0;
    for (const qsizetype index : spread) {
        if (index >= 1040 && index < 1120)
            continue;
        ++spreadChosen;
        EXPECT_EQ(chosen.contains(eventID(int(index))), spreadChosen <= 120) << "spread index " << index;
    }
    for (int i = 1000; i < 1040; ++i) {
        if (!spread.contains(i)) {
            EXPECT_FALSE(chosen.contains(eventID(i))) << "older moment " << i;
        }
    }
    QStringList sorted = prepared.sourceEventIDs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(prepared.sourceEventIDs, sorted);

    // A smaller budget ends the choice early, but the moments still come first.
    const PreparedReview tight = prepare(20000);
    EXPECT_LT(tight.sourceEventIDs.size(), 200);
    EXPECT_GT(tight.sourceEventIDs.size(), 80);
    const QSet<QString> tightChosen(tight.sourceEventIDs.cbegin(), tight.sourceEventIDs.cend());
    for (int i = 1040; i < 1120; ++i)
        EXPECT_TRUE(tightChosen.contains(eventID(i))) << "latest moment " << i;
}

TEST_F(ReviewPreparationTest, largeRecordIsSkippedWhileSmallerOnesStillFit)
{
    const QString large = QString(1200, QLatin1Char('x'));
    store().append(event(QStringLiteral("a"), kDay + 1));
    store().append(event(QStringLiteral("b"), kDay + 2, ActivityKind::windowChanged, QStringLiteral("big"), large));
    store().append(event(QStringLiteral("c"), kDay + 3));

    const PreparedReview prepared = prepare(1000);
    EXPECT_EQ(prepared.sourceEventIDs, QStringList({ "a", "c" }));
    EXPECT_TRUE(prepared.input.isPartial);
    EXPECT_EQ(prepared.input.totalEventCount, 3);

    // Without window text the large record is small, and everything fits.
    EXPECT_EQ(prepare(1000, false).sourceEventIDs, QStringList({ "a", "b", "c" }));
}

TEST_F(ReviewPreparationTest, budgetAndDayLimits)
{
    EXPECT_EQ(failure([&] { prepare(); }), AIError::Case::noHistory);
    store().append(event(QStringLiteral("big"), kDay + 5, ActivityKind::windowChanged, QStringLiteral("t"),
                       QString(1200, QLatin1Char('y'))));
    EXPECT_EQ(failure([&] { prepare(999); }), AIError::Case::invalidConfiguration);
    // 1,000 bytes are a valid budget, but this one record needs more.
    EXPECT_EQ(failure([&] { prepare(1000); }), AIError::Case::contextLimit);
    EXPECT_EQ(failure([&] { prepare(1000, false); }), std::nullopt);
}

TEST_F(ReviewPreparationTest, contentCutAtItsLimitMarksTheInputPartial)
{
    store().append(event(QStringLiteral("long"), kDay + 5, ActivityKind::windowChanged, QStringLiteral("t"),
                       QString(1300, QLatin1Char('z'))));
    const PreparedReview prepared = prepare();
    EXPECT_EQ(prepared.sourceEventIDs, QStringList({ "long" }));
    EXPECT_TRUE(prepared.input.isPartial);
    EXPECT_TRUE(prepared.input.records.first().contentTruncated);
    EXPECT_EQ(prepared.input.records.first().content->size(), 1200);
}

TEST_F(ReviewPreparationTest, equalTimestampsKeepTheOrderOfChoice)
{
    // Same second: the moment is chosen first (as a moment), the other one by the spread.
    store().append(event(QStringLiteral("a-window"), kDay + 10));
    store().append(event(QStringLiteral("b-moment"), kDay + 10, ActivityKind::moment));
    EXPECT_EQ(prepare().sourceEventIDs, QStringList({ "b-moment", "a-window" }));
}

TEST_F(ReviewPreparationTest, finalRecordsAreMasked)
{
    store().append(event(QStringLiteral("secret"), kDay + 10, ActivityKind::windowChanged,
                       QStringLiteral("token ") + kToken));
    const PreparedReview prepared = prepare();
    ASSERT_EQ(prepared.input.records.size(), 1);
    EXPECT_FALSE(prepared.input.records.first().title->contains(kToken));
    EXPECT_TRUE(prepared.input.records.first().title->contains(QStringLiteral("{{")));
}

TEST_F(ReviewPreparationTest, cancellationStopsBeforeThePages)
{
    store().append(event(QStringLiteral("a"), kDay + 10));
    const CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(ReviewPreparation::prepare(store(), kDay, calendar, true, 60000, RedactionOptions::secrets,
                                            cancelled),
                 CancellationError);
}

TEST_F(ReviewPreparationTest, moreThan30000EventsAreRefused)
{
    QList<ActivityEvent> events;
    for (int i = 0; i < 30001; ++i)
        events.append(event(eventID(i), kDay + i * 2.5));
    appendAll(events);
    EXPECT_EQ(failure([&] { prepare(); }), AIError::Case::contextLimit);
}
