// The timeline table: scroll anchor, measuring, resets, empty and loading states.
#include "KitTestSupport.h"

#include "ActionButton.h"
#include "Timeline/TimelineEventCell.h"
#include "Timeline/TimelineSkeletonView.h"
#include "Timeline/TimelineViewController.h"

#include <QLabel>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const DayCalendar berlin(QStringLiteral("Europe/Berlin"));

ActivityEvent event(int i, const QString& note = {})
{
    return ActivityEvent{.id = QString::number(i), .occurredAt = 1778580000.0 + i * 60, .kind = ActivityKind::moment,
                         .context = {.applicationID = "org.example.Writer", .applicationName = "Writer",
                                     .windowTitle = QString("Draft %1").arg(i), .source = {}},
                         .note = note.isEmpty() ? std::nullopt : std::optional<QString>(note)};
}

/// `count` events, newest first, ids count-1 … 0.
QList<ActivityEvent> events(int count, int offset = 0)
{
    QList<ActivityEvent> list;
    for (int i = count - 1 + offset; i >= offset; --i)
        list.append(event(i));
    return list;
}

class TimelineTable : public test::MotionFixture {
protected:
    void SetUp() override
    {
        test::MotionFixture::SetUp();
        Motion::setReduceMotionOverride(true);
        controller = std::make_unique<TimelineViewController>(nullptr, berlin);
        controller->resize(396, 360);
        test::showActive(*controller);
    }
    /// The on-screen top of the row with `id` in the viewport, if shown.
    std::optional<int> screenY(const QString& id) const
    {
        const qsizetype index = [&] {
            for (qsizetype i = 0; i < controller->rows().size(); ++i) {
                if (controller->rows()[i].id() == id)
                    return i;
            }
            return qsizetype(-1);
        }();
        if (index < 0)
            return std::nullopt;
        QWidget* cell = controller->tableView()->cellForRow(int(index));
        if (!cell)
            return std::nullopt;
        return cell->y();
    }
    std::unique_ptr<TimelineViewController> controller;
};

} // namespace

TEST_F(TimelineTable, RowsArrivingAboveKeepTheAnchorRowInPlace)
{
    controller->updateEvents(events(40), {}, false);
    TimelineTableView* table = controller->tableView();
    table->setScrollOffset(900);
    const std::optional<std::pair<int, int>> visible = table->visibleRows();
    ASSERT_TRUE(visible);
    const QString anchor = controller->rows()[visible->first + 1].id();
    const std::optional<int> before = screenY(anchor);
    ASSERT_TRUE(before);

    QList<ActivityEvent> more = events(40);
    more.prepend(event(41, "A longer note that takes\nthree lines\nof room"));
    more.prepend(event(40));
    controller->updateEvents(more, {}, false);
    EXPECT_EQ(screenY(anchor), before);
    EXPECT_GT(table->scrollOffset(), 900);

    // At the top, new rows simply appear above.
    table->setScrollOffset(0);
    QList<ActivityEvent> newer = more;
    newer.prepend(event(42));
    controller->updateEvents(newer, {}, false);
    EXPECT_EQ(table->scrollOffset(), 0);
    EXPECT_EQ(screenY("event-42"), 0);

    // A list that shrinks below the offset ends at the new maximum.
    table->setScrollOffset(table->maximumScrollOffset());
    controller->updateEvents(events(6), {}, false);
    EXPECT_EQ(table->scrollOffset(), table->maximumScrollOffset());
}

TEST_F(TimelineTable, MeasuresOnlyNewOrChangedRowsAndEveryRowAfterAWidthChange)
{
    controller->updateEvents(events(30), {}, false);
    const int first = controller->measureCount();
    EXPECT_EQ(first, 30);

    controller->updateEvents(events(30), {}, false); // the same list: nothing
    EXPECT_EQ(controller->measureCount(), first);

    QList<ActivityEvent> changed = events(31);
    changed[5].note = QStringLiteral("edited");
    controller->updateEvents(changed, {}, false); // one new, one changed
    EXPECT_EQ(controller->measureCount(), first + 2);

    controller->resize(396, 500); // height only
    EXPECT_EQ(controller->measureCount(), first + 2);
    controller->resize(300, 500);
    EXPECT_EQ(controller->measureCount(), first + 2 + 31);

    controller->updateEvents(changed, {}, true); // a reset measures again
    EXPECT_EQ(controller->measureCount(), first + 2 + 31 + 31);
}

TEST_F(TimelineTable, AResetGoesToTheTopAndDropsTheSelection)
{
    controller->updateEvents(events(40), {}, false);
    TimelineTableView* table = controller->tableView();
    table->setScrollOffset(600);
    table->setSelectedRow(12);
    controller->updateEvents(events(41), {}, false);
    EXPECT_EQ(table->selectedRow(), 13); // the selection follows its row
    controller->updateEvents(events(41), {}, true);
    EXPECT_EQ(table->scrollOffset(), 0);
    EXPECT_EQ(table->selectedRow(), std::nullopt);

    // Summary mode after raw mode is a new day: reset as well.
    table->setScrollOffset(600);
    controller->updateSummaries({}, 1778580000, events(40), {}, false);
    EXPECT_EQ(table->scrollOffset(), 0);
}

TEST_F(TimelineTable, EmptyAndLoadingStatesDecideWhatIsShown)
{
    struct Expect {
        bool table, empty, skeleton;
    };
    auto shown = [&] {
        return Expect{!controller->tableView()->isHidden(), !controller->emptyLabel()->isHidden(),
                      !controller->skeleton()->isHidden()};
    };
    auto check = [&](Expect want, const char* name) {
        const Expect got = shown();
        EXPECT_EQ(got.table, want.table) << name;
        EXPECT_EQ(got.empty, want.empty) << name;
        EXPECT_EQ(got.skeleton, want.skeleton) << name;
    };
    controller->updateSummaries({}, 1778580000, {}, {}, false);
    check({false, true, false}, "empty summary day");
    EXPECT_EQ(controller->emptyLabel()->text(),
              "No summaries for this day yet. Recorded activity will appear here by period.");
    controller->updateEvents({}, {}, false);
    EXPECT_EQ(controller->emptyLabel()->text(),
              "No recorded events for this day yet. Enable recording in Settings to begin.");

    controller->setLoading(true, 6, {});
    check({false, false, true}, "loading");
    EXPECT_EQ(controller->skeleton()->rowCount(), 6);
    controller->updateEvents(events(3), {}, false);
    check({false, false, true}, "rows arrive while loading");
    controller->showLoadingFailure("Summaries could not be loaded. Please try again.", {});
    EXPECT_TRUE(controller->isLoading());
    EXPECT_TRUE(controller->skeleton()->isFailed());
    controller->setLoading(true, std::nullopt, {});
    EXPECT_FALSE(controller->skeleton()->isFailed());
    EXPECT_EQ(controller->skeleton()->rowCount(), 6);
    controller->setLoading(false, std::nullopt, {});
    check({true, false, false}, "loaded");
    EXPECT_EQ(controller->tableView()->accessibleName(), "Your activity timeline, 3 events");

    TimelineSummary period;
    period.id = "1778580000-1800";
    period.startedAt = 1778580000;
    period.endedAt = 1778581800;
    period.title = "Period";
    controller->updateSummaries({period}, 1778580000, events(2), {}, false);
    EXPECT_EQ(controller->tableView()->accessibleName(), "Your activity timeline, 1 summary");
}

TEST_F(TimelineTable, CellsForwardTheirActionsToTheCallbacksSetLast)
{
    controller->updateEvents(events(3), {}, false);
    auto* cell = qobject_cast<TimelineEventCell*>(controller->tableView()->cellForRow(0));
    ASSERT_NE(cell, nullptr);
    cell->deleteButton()->click(); // no callback yet: nothing happens
    QStringList deleted;
    controller->onDelete = [&](const ActivityEvent& e) { deleted << e.id; };
    cell->deleteButton()->click();
    EXPECT_EQ(deleted, QStringList{"2"});
    EXPECT_TRUE(cell->isFirst());
    EXPECT_FALSE(cell->isLast());

    int notes = 0;
    controller->onAddNote = [&] { ++notes; };
    controller->addNoteButton()->click();
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(controller->addNoteButton()->objectName(), "timeline-add-note");
}

TEST_F(TimelineTable, NewRowsSlideAndFadeInOnlyWhenMotionIsAllowed)
{
    Motion::setReduceMotionOverride(false);
    controller->updateEvents(events(5), {}, false);
    TimelineTableView* table = controller->tableView();
    controller->updateEvents(events(6), {}, false);
    const auto [slide, fade] = table->rowEffect("event-5");
    EXPECT_DOUBLE_EQ(slide, -8);
    EXPECT_DOUBLE_EQ(fade, 0);
    // The rows below were on screen: they slide down from where they were.
    EXPECT_LT(table->rowEffect("event-4").first, -0.5);
    ASSERT_TRUE(test::waitUntil([&] { return table->rowEffect("event-5") == std::pair(0.0, 1.0); }, 2000));

    Motion::setReduceMotionOverride(true);
    controller->updateEvents(events(7), {}, false);
    EXPECT_EQ(table->rowEffect("event-6"), std::pair(0.0, 1.0));
}

TEST_F(TimelineTable, ADayChangeSwapsOnlyWithContentAndWaitsForARunningSwap)
{
    const Instant may12 = berlin.instant(2026, 5, 12, 12);
    Motion::setReduceMotionOverride(false);
    controller->updateSummaries({}, may12, events(3), {}, false);
    EXPECT_FALSE(controller->isSwappingDay()); // the first day has nothing to swap from
    controller->updateSummaries({}, may12 + 86400, {}, {}, false);
    EXPECT_FALSE(controller->isSwappingDay()); // an empty day drops the direction

    QList<ActivityEvent> moments = events(3);
    for (ActivityEvent& moment : moments)
        moment.occurredAt += 86400 * 2;
    controller->updateSummaries({}, may12 + 86400 * 2, moments, {}, false);
    EXPECT_TRUE(controller->isSwappingDay());
    ASSERT_TRUE(test::waitUntil([&] { return !controller->isSwappingDay(); }, 2000));
    EXPECT_EQ(controller->tableView()->pos(), QPoint(4, 12));
    EXPECT_DOUBLE_EQ(Motion::alpha(controller->tableView()), 1);
    EXPECT_FALSE(controller->tableView()->isHidden());
}

TEST_F(TimelineTable, TheWheelScrollsTheRows)
{
    controller->updateEvents(events(40), {}, false);
    TimelineTableView* table = controller->tableView();
    // A wheel over a cell reaches the viewport (cells take no wheel events).
    QWidget* viewport = table->viewport();
    const QPointF inside(120, 20);
    QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_GT(table->scrollOffset(), 0);
    EXPECT_NE(table->cellForRow(0), nullptr); // one notch keeps the first row partly in view
}
