#include "Onboarding/OnboardingProgressSegments.h"
#include "Onboarding/OnboardingView.h"

#include "Motion.h"
#include "PaperSpiritView.h"
#include "WorkerThreads.h"

#include <QApplication>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

OnboardingPage page(bool cover, std::optional<QString> secondary = std::nullopt)
{
    OnboardingPage value;
    value.title = "Title";
    value.body = "Body";
    value.primaryTitle = "Go";
    value.secondaryTitle = std::move(secondary);
    value.isCover = cover;
    return value;
}

TEST(OnboardingView, FooterHoldsOneCentredButtonOrTwoSideBySide)
{
    OnboardingView view;
    view.render(page(true), 1, 7);
    EXPECT_TRUE(view.backButton()->isHidden());
    EXPECT_FALSE(view.mascot()->isHidden());
    EXPECT_EQ(view.lastTurn(), 0);
    EXPECT_EQ(view.primaryButton()->geometry(), QRect(140, 0, 240, 38));
    EXPECT_EQ(view.secondaryButton(), nullptr);

    view.render(page(false, QStringLiteral("Later")), 3, 7);
    EXPECT_EQ(view.lastTurn(), 1);
    EXPECT_FALSE(view.backButton()->isHidden());
    EXPECT_TRUE(view.mascot()->isHidden());
    ASSERT_NE(view.secondaryButton(), nullptr);
    EXPECT_EQ(view.secondaryButton()->geometry(), QRect(54, 0, 200, 38));
    EXPECT_EQ(view.primaryButton()->geometry(), QRect(266, 0, 200, 38));
    EXPECT_EQ(view.primaryButton()->parentWidget()->geometry().bottom() + 1, 600 - 46);

    view.render(page(false), 2, 7);
    EXPECT_EQ(view.lastTurn(), -1);
    view.render(page(false), 2, 7);
    EXPECT_EQ(view.lastTurn(), 0);
}

TEST(OnboardingView, APageTurnPushesInFromTheSideOfTheMove)
{
    Motion::setReduceMotionOverride(false);
    OnboardingView view;
    view.render(page(false), 2, 7);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint slot = view.demoSlot()->pos();
    const QPoint header = view.titleLabel()->parentWidget()->pos();
    struct Case {
        int to;
        int side;
    };
    for (const Case& c : { Case { 3, 1 }, Case { 2, -1 } }) {
        view.render(page(false), c.to, 7);
        EXPECT_EQ(view.demoSlot()->pos(), slot + QPoint(c.side * view.demoSlot()->width(), 0)) << c.to;
        EXPECT_EQ(view.titleLabel()->parentWidget()->pos().x(), header.x() + c.side * 480) << c.to;
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.demoSlot()->pos() == slot; }, 1000)) << c.to;
    }
    // Without motion the page simply changes.
    Motion::setReduceMotionOverride(true);
    view.render(page(false), 3, 7);
    EXPECT_EQ(view.demoSlot()->pos(), slot);
    Motion::setReduceMotionOverride(std::nullopt);
}

TEST(OnboardingView, ReturnEnterAndEscapeReachTheOwner)
{
    OnboardingView view;
    QStringList calls;
    view.onPrimary = [&] { calls.append("primary"); };
    view.onCancel = [&] { calls.append("cancel"); };
    view.onBack = [&] { calls.append("back"); };
    view.render(page(false), 2, 7);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::mouseClick(static_cast<QPushButton*>(view.backButton()), Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_EQ(calls, QStringList({ "primary", "primary", "cancel", "back" }));
}

// The welcome page's mascot moves for as long as the page is open. Once its
// loop has been drawn, a frame copies kept pixels of the stage, the halo and
// the sheet: no frame hands work to Qt's worker threads, which large fills
// through a clip or a gradient do.
TEST(OnboardingView, TheWelcomeMascotsFramesWakeNoWorkerThread)
{
    Motion::setReduceMotionOverride(false);
    OnboardingView view;
    view.render(page(true), 1, 7);
    view.show();
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* mascot = static_cast<PaperSpiritView*>(view.mascot());
    ASSERT_TRUE(QTest::qWaitFor([&] { return mascot->isLooping(); }, 1000));
    qint64 now = 0;
    mascot->setLoopClock([&now] { return now; });
    const auto playLoop = [&] {
        for (now = 0; now < PaperSpiritView::loopMilliseconds; now += PaperSpiritView::frameMilliseconds)
            mascot->repaint();
    };
    playLoop();
    const qint64 before = workerThreadSwitches();
    playLoop();
    EXPECT_EQ(workerThreadSwitches(), before);
    Motion::setReduceMotionOverride(std::nullopt);
}

TEST(OnboardingProgressSegments, WidthAndSpokenValue)
{
    OnboardingProgressSegments segments;
    EXPECT_EQ(segments.sizeHint().width(), 0);
    EXPECT_EQ(segments.accessibleValue(), "");
    segments.setTotal(7);
    segments.setIndex(2);
    EXPECT_EQ(segments.sizeHint(), QSize(90, 6));
    EXPECT_EQ(segments.accessibleValue(), "Step 3 of 7");
    segments.setIndex(6);
    EXPECT_EQ(segments.accessibleName(), "Step 7 of 7");
}

} // namespace
} // namespace zorvik::test
