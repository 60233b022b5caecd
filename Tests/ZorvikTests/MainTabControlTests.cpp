#include "KitTestSupport.h"

#include "MainTabControl.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

// The control at the panel's size in a shown window, as the panel header has it.
struct Header {
    QWidget window;
    MainTabControl* tabs = new MainTabControl;
    explicit Header(bool show = true)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        tabs->setFixedSize(80, 28);
        tabs->setImage(0, QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("Chat"));
        tabs->setImage(1, QStringLiteral("clock"), QStringLiteral("Timeline"));
        tabs->setSegmentToolTip(0, QStringLiteral("Chat"));
        tabs->setSegmentToolTip(1, QStringLiteral("Timeline"));
        tabs->setAccessibleName(QStringLiteral("Page navigation"));
        window.resize(120, 60);
        if (show)
            test::showActive(window);
    }
    void settle() { test::waitUntil([this] { return tabs->runningAnimationCount() == 0; }, 1000); }
};

class TabControl : public test::MotionFixture {};

TEST_F(TabControl, SegmentGeometryAndHitTesting)
{
    MainTabControl tabs;
    tabs.resize(80, 28);
    EXPECT_EQ(tabs.innerRect(0), QRectF(3, 3, 34, 22));
    EXPECT_EQ(tabs.innerRect(1), QRectF(43, 3, 34, 22));

    const std::pair<qreal, std::optional<int>> hits[] = {
        { 0, 0 }, { 39.9, 0 }, { 40, 1 }, { 79.9, 1 }, { 80, std::nullopt }, { -1, std::nullopt },
    };
    for (const auto& [x, segment] : hits)
        EXPECT_EQ(tabs.segmentAt(QPointF(x, 14)), segment) << x;
    EXPECT_EQ(tabs.segmentAt(QPointF(20, 30)), std::nullopt);
    tabs.resize(0, 28);
    EXPECT_EQ(tabs.segmentAt(QPointF(0, 14)), std::nullopt);
}

TEST_F(TabControl, AClickOnTheOtherSegmentSendsOneActionAndSlidesThePill)
{
    Header header;
    QSignalSpy picked(header.tabs, &MainTabControl::segmentPicked);
    header.settle();
    EXPECT_EQ(header.tabs->targetAppearance().selectionCentre, QPointF(20, 14));

    QTest::mouseClick(header.tabs, Qt::LeftButton, {}, QPoint(60, 14));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(header.tabs->selectedSegment(), 1);
    const auto target = header.tabs->targetAppearance();
    EXPECT_EQ(target.selectionCentre, QPointF(60, 14));
    EXPECT_EQ(target.selectionSize, QSizeF(34, 22)); // the size changes at once
    EXPECT_GT(header.tabs->runningAnimationCount(), 0);
    EXPECT_LT(header.tabs->presentedAppearance().selectionCentre.x(), 60); // still sliding

    QElapsedTimer clock;
    clock.start();
    test::spin(180); // the icons' 0.14 s are over
    EXPECT_EQ(header.tabs->presentedAppearance().iconOpacity[1], 1.0);
    if (clock.elapsed() < 250) { // and, unless the machine stalled, the pill's 0.28 s are not
        EXPECT_EQ(header.tabs->runningAnimationCount(), 1);
    }
    header.settle();
    EXPECT_EQ(header.tabs->presentedAppearance().selectionCentre, QPointF(60, 14));
}

TEST_F(TabControl, StateGivesTheTargetLook)
{
    struct Case {
        const char* name;
        int selected;
        std::optional<int> hovered;
        bool press, enabled;
        qreal hoverOpacity;
        std::array<qreal, 2> iconOpacity, iconScale;
    };
    const Case cases[] = {
        { "resting", 0, std::nullopt, false, true, 0, { 1.0, 0.58 }, { 1, 1 } },
        { "hovering the other segment", 0, 1, false, true, 1, { 1.0, 0.86 }, { 1, 1 } },
        { "hovering the selected segment", 1, 1, false, true, 0, { 0.58, 1.0 }, { 1, 1 } },
        { "pressing the other segment", 0, 1, true, true, 1, { 1.0, 0.86 }, { 1, 0.9 } },
        { "disabled", 1, std::nullopt, false, false, 0, { 0.3, 0.3 }, { 1, 1 } },
    };
    Motion::setReduceMotionOverride(true); // targets and shown values agree at once
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Header header;
        header.tabs->setSelectedSegment(c.selected);
        header.tabs->setEnabled(c.enabled);
        if (c.hovered) {
            const QPoint at(c.hovered == 0 ? 20 : 60, 14);
            QTest::mouseMove(header.tabs, at);
            if (c.press)
                QTest::mousePress(header.tabs, Qt::LeftButton, {}, at);
        }
        const auto look = header.tabs->presentedAppearance();
        EXPECT_EQ(look.hoverOpacity, c.hoverOpacity);
        EXPECT_EQ(look.iconOpacity, c.iconOpacity);
        EXPECT_EQ(look.iconScale, c.iconScale);
        if (c.hovered) {
            EXPECT_EQ(look.hoverFrame, header.tabs->innerRect(*c.hovered));
        }
        EXPECT_EQ(header.tabs->runningAnimationCount(), 0);
    }
}

TEST_F(TabControl, ADisabledControlIgnoresPresses)
{
    Header header;
    QSignalSpy picked(header.tabs, &MainTabControl::segmentPicked);
    header.tabs->setEnabled(false);
    QTest::mousePress(header.tabs, Qt::LeftButton, {}, QPoint(60, 14));
    EXPECT_EQ(header.tabs->pressedSegment(), std::nullopt);
    QTest::mouseRelease(header.tabs, Qt::LeftButton, {}, QPoint(60, 14));
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(header.tabs->selectedSegment(), 0);
}

TEST_F(TabControl, AnimatesOnlyChangesAndOnlyWhenMotionMayRun)
{
    {
        Header header;
        header.settle();
        header.tabs->setSelectedSegment(0); // unchanged
        EXPECT_EQ(header.tabs->runningAnimationCount(), 0);
        QTest::mouseMove(header.tabs, QPoint(20, 14));
        header.settle();
        QTest::mouseMove(header.tabs, QPoint(24, 14)); // still over the same segment: nothing changes
        EXPECT_EQ(header.tabs->runningAnimationCount(), 0);
    }
    struct Case {
        const char* name;
        bool reduceMotion, shown, hidden;
    };
    const Case stills[] = {
        { "reduce motion", true, true, false },
        { "no shown window", false, false, false },
        { "hidden control", false, true, true },
    };
    for (const Case& c : stills) {
        SCOPED_TRACE(c.name);
        Motion::setReduceMotionOverride(c.reduceMotion);
        Header header(c.shown);
        header.tabs->setHidden(c.hidden);
        header.tabs->setSelectedSegment(1); // changed in code: the same as a click
        EXPECT_EQ(header.tabs->runningAnimationCount(), 0);
        EXPECT_EQ(header.tabs->presentedAppearance().selectionCentre, QPointF(60, 14));
        EXPECT_EQ(header.tabs->presentedAppearance().iconOpacity[1], 1.0);
    }
}

TEST_F(TabControl, SizeChangesApplyWithoutAnimation)
{
    Header header;
    header.tabs->setSelectedSegment(1);
    header.tabs->setFixedSize(120, 28);
    QApplication::processEvents();
    EXPECT_EQ(header.tabs->presentedAppearance().selectionCentre, QPointF(90, 14));
    EXPECT_EQ(header.tabs->presentedAppearance().selectionSize, QSizeF(54, 22));
}

TEST_F(TabControl, SegmentsAreNamedPageTabsThatCanBePressed)
{
    Header header;
    QSignalSpy picked(header.tabs, &MainTabControl::segmentPicked);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(header.tabs);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), QAccessible::PageTabList);
    EXPECT_EQ(control->text(QAccessible::Name), QStringLiteral("Page navigation"));
    EXPECT_EQ(control->text(QAccessible::Value), QStringLiteral("Chat"));
    ASSERT_EQ(control->childCount(), 2);

    const QString names[] = { QStringLiteral("Chat"), QStringLiteral("Timeline") };
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* segment = control->child(i);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->role(), QAccessible::PageTab);
        EXPECT_EQ(segment->text(QAccessible::Name), names[i]);
        EXPECT_EQ(segment->text(QAccessible::Description), names[i]); // the tooltip
        EXPECT_EQ(segment->state().checked, i == 0);
    }
    control->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(control->child(1)->state().checked);
    EXPECT_EQ(control->text(QAccessible::Value), QStringLiteral("Timeline"));
}

} // namespace
