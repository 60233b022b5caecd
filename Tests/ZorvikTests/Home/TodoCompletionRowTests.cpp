#include "Home/TodoCompletionRenderer.h"
#include "Home/TodoCompletionRow.h"

#include "Motion.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik;

TEST(TodoCompletionRenderer, StrikesLineAfterLine)
{
    struct Case {
        QList<qreal> widths;
        qreal progress;
        QList<qreal> expected;
    } cases[] = {
        {{100, 60}, 0.5, {80, 0}},   {{100, 60}, 0.75, {100, 20}}, {{100, 60}, 1, {100, 60}},
        {{100, 60}, 1.7, {100, 60}}, {{100, 60}, -0.2, {0, 0}},    {{}, 1, {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(TodoCompletionRenderer::strikeLengths(test.widths, test.progress), test.expected) << test.progress;
}

TEST(TodoCompletionRenderer, CheckmarkRunsDownThenUp)
{
    const QRectF rect(0, 0, 8, 8);
    const QPainterPath whole = todoCheckmarkPath(rect);
    ASSERT_EQ(whole.elementCount(), 3);
    EXPECT_EQ(QPointF(whole.elementAt(0)), QPointF(0, 4));
    EXPECT_EQ(QPointF(whole.elementAt(1)), QPointF(0.36 * 8, 8));
    EXPECT_EQ(QPointF(whole.elementAt(2)), QPointF(8, 0));
    struct Case {
        qreal fraction;
        int elements;
    } cases[] = {{0, 0}, {0.1, 2}, {0.5, 3}, {1, 3}, {2, 3}};
    for (const Case& test : cases)
        EXPECT_EQ(trimmedTodoCheckmark(rect, test.fraction).elementCount(), test.elements) << test.fraction;
    EXPECT_EQ(QPointF(trimmedTodoCheckmark(rect, 1).elementAt(2)), QPointF(8, 0));
    // The short stroke (about 5.4 of 14.6) comes first.
    EXPECT_EQ(QPointF(trimmedTodoCheckmark(rect, 0.4).elementAt(1)), QPointF(0.36 * 8, 8));
}

TEST(TodoCompletionRow, FollowsTheItem)
{
    Motion::setReduceMotionOverride(true);
    TodoItem item;
    item.id = QUuid("{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}");
    item.text = "Send the figures to Mia";
    item.status = TodoStatus::uncertain;
    int toggles = 0;
    TodoCompletionRow row(item, [&] { ++toggles; });
    EXPECT_EQ(row.checkBox()->objectName(), "todo-toggle-6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");
    EXPECT_EQ(row.progress(), 0);
    EXPECT_EQ(row.checkBox()->toolTip(), "Mark as completed");
    EXPECT_EQ(row.checkBox()->accessibleDescription(), "Incomplete");
    const qreal open = row.title()->palette().color(QPalette::WindowText).alphaF();

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(row.checkBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_TRUE(box->state().checkable);

    row.checkBox()->click();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(row.progress(), 0); // only the item changes the row
    EXPECT_FALSE(box->state().checked);
    // A screen reader's toggle only asks as well.
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(box->state().checked);

    item.status = TodoStatus::completed;
    row.setItem(item);
    EXPECT_EQ(row.progress(), 1);
    EXPECT_TRUE(box->state().checked);
    EXPECT_FALSE(box->state().animated); // Reduce Motion: shown at once
    EXPECT_EQ(row.checkBox()->toolTip(), "Mark as incomplete");
    EXPECT_EQ(row.checkBox()->accessibleDescription(), "Completed");
    EXPECT_NEAR(row.title()->palette().color(QPalette::WindowText).alphaF(), 0.7 * open, 0.01);
    Motion::setReduceMotionOverride(std::nullopt);
}
