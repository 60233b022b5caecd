#include "Chat/ChatTranscript.h"
#include "KitTestSupport.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

/// Content whose height the test sets, like a transcript growing while a reply reveals.
class TallContent final : public QWidget {
public:
    int contentHeight = 1000;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return contentHeight; }
    void grow(int height)
    {
        contentHeight = height;
        updateGeometry();
    }
};

class TranscriptTest : public test::MotionFixture {
protected:
    ChatTranscriptController controller;
    std::unique_ptr<ChatTranscriptScrollView> view;
    TallContent* content = new TallContent;

    void SetUp() override
    {
        test::MotionFixture::SetUp();
        Motion::setReduceMotionOverride(true);
        view = std::make_unique<ChatTranscriptScrollView>(controller);
        view->resize(300, 400);
        view->install(content);
        test::showActive(*view);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    int offset() const { return view->verticalScrollBar()->value(); }
    void wheel(int pixels)
    {
        const QPointF at(150, 200);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(0, pixels), QPoint(0, pixels), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    }
};

TEST_F(TranscriptTest, FollowsGrowthUntilTheReaderScrollsUpAndAgainNearTheBottom)
{
    EXPECT_EQ(view->contentHeight(), 1000);
    EXPECT_EQ(offset(), view->verticalScrollBar()->maximum());
    content->grow(1300);
    settle();
    EXPECT_EQ(offset(), view->verticalScrollBar()->maximum());
    EXPECT_TRUE(controller.followsLatest());

    wheel(120);
    EXPECT_FALSE(controller.followsLatest());
    const int reading = offset();
    content->grow(1600);
    settle();
    controller.followLatestIfNeeded(false);
    EXPECT_EQ(offset(), reading);

    // Back within the tolerance of the bottom: following again.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() - 10);
    wheel(-1);
    EXPECT_TRUE(controller.followsLatest());
}

TEST_F(TranscriptTest, ShrinkingContentKeepsTheOffsetOrEndsAtTheNewBottom)
{
    controller.showOverview(false);
    EXPECT_EQ(offset(), 0);
    EXPECT_FALSE(controller.followsLatest());
    view->verticalScrollBar()->setValue(500);
    content->grow(800);
    settle();
    EXPECT_EQ(offset(), 400); // 800 − 400: clamped to the new bottom
    content->grow(2000);
    settle();
    EXPECT_EQ(offset(), 400);
    content->grow(1500);
    settle();
    EXPECT_EQ(offset(), 400); // still fits: kept

    controller.beginFollowing(true);
    EXPECT_TRUE(controller.followsLatest());
    EXPECT_EQ(offset(), 1100); // reduce motion: no animation
}

TEST_F(TranscriptTest, AReleasedScrollViewLeavesANewerOneRegistered)
{
    auto newer = std::make_unique<ChatTranscriptScrollView>(controller);
    view.reset();
    EXPECT_EQ(controller.scrollView(), newer.get());
    newer.reset();
    EXPECT_EQ(controller.scrollView(), nullptr);
}

} // namespace
