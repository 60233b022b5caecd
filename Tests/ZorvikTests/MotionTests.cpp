#include "KitTestSupport.h"

#include "CardView.h"
#include "Motion.h"
#include "Theme.h"

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

int runningAnimations(const QObject& root)
{
    int count = 0;
    for (const QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
        count += animation->state() == QAbstractAnimation::Running ? 1 : 0;
    return count;
}

// A shown window holding one label, the view the fades act on.
struct Scene {
    QWidget window;
    QLabel* view = new QLabel(QStringLiteral("fading"));
    Scene()
    {
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(120, 60);
        test::showActive(window);
    }
};

class Fades : public test::MotionFixture {};

TEST_F(Fades, AskingForTheCurrentStateChangesNothing)
{
    Scene scene;
    Motion::setVisibleWithFade(scene.view, true, 0.14);
    EXPECT_FALSE(scene.view->isHidden());
    EXPECT_EQ(Motion::alpha(scene.view), 1.0);
    EXPECT_EQ(runningAnimations(scene.window), 0);
    EXPECT_EQ(scene.view->graphicsEffect(), nullptr);

    scene.view->hide();
    Motion::setVisibleWithFade(scene.view, false, 0.14);
    EXPECT_TRUE(scene.view->isHidden());
    EXPECT_EQ(runningAnimations(scene.window), 0);
}

TEST_F(Fades, WithoutMotionTheEndStateAppliesAtOnce)
{
    struct Case {
        const char* name;
        bool reduceMotion, windowShown;
    };
    for (const Case& c : { Case { "reduce motion", true, true }, Case { "no shown window", false, false } }) {
        SCOPED_TRACE(c.name);
        Motion::setReduceMotionOverride(c.reduceMotion);
        QWidget window;
        auto* view = new QLabel(QStringLiteral("fading"), &window);
        if (c.windowShown)
            test::showActive(window);

        Motion::setVisibleWithFade(view, false, 0.14);
        EXPECT_TRUE(view->isHidden());
        EXPECT_EQ(Motion::alpha(view), 0.0);
        Motion::setVisibleWithFade(view, true, 0.14);
        EXPECT_FALSE(view->isHidden());
        EXPECT_EQ(Motion::alpha(view), 1.0);
        EXPECT_EQ(view->graphicsEffect(), nullptr);

        Motion::crossFadeIn(view, 0.22);
        EXPECT_EQ(Motion::alpha(view), 1.0);
        EXPECT_EQ(view->graphicsEffect(), nullptr);
        EXPECT_EQ(runningAnimations(window), 0);
    }
}

TEST_F(Fades, AHideRunsSixTenthsOfTheDurationThenHidesTheView)
{
    Scene scene;
    QElapsedTimer clock;
    clock.start();
    Motion::setVisibleWithFade(scene.view, false, 0.14);
    EXPECT_FALSE(scene.view->isHidden()); // still fading
    EXPECT_EQ(Motion::alpha(scene.view), 0.0);
    EXPECT_EQ(runningAnimations(scene.window), 1);

    ASSERT_TRUE(test::waitUntil([&] { return scene.view->isHidden(); }, 1000));
    // 84 ms of fade and 20 ms more; timers may be late, never early.
    EXPECT_GE(clock.elapsed(), 100);
}

TEST_F(Fades, AShowDuringAHideWins)
{
    Scene scene;
    // A fade long enough to be caught midway on a busy machine.
    Motion::setVisibleWithFade(scene.view, false, 0.6);
    test::spin(40);
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(scene.view->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    const qreal midFade = effect->opacity();
    EXPECT_GT(midFade, 0.0);
    EXPECT_LT(midFade, 1.0);

    Motion::setVisibleWithFade(scene.view, true, 0.6);
    EXPECT_EQ(Motion::alpha(scene.view), 1.0);
    test::spin(700); // past the hide's late check
    EXPECT_FALSE(scene.view->isHidden());
    EXPECT_EQ(Motion::alpha(scene.view), 1.0);
    EXPECT_EQ(scene.view->graphicsEffect(), nullptr); // back on the plain paint path
}

TEST_F(Fades, CrossFadeStartsTransparentAndEndsOpaque)
{
    Scene scene;
    Motion::crossFadeIn(scene.view, 0.1);
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(scene.view->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 0.05);
    ASSERT_TRUE(test::waitUntil([&] { return scene.view->graphicsEffect() == nullptr; }, 1000));
    EXPECT_EQ(Motion::alpha(scene.view), 1.0);
}

TEST_F(Fades, FadeOutAndDeleteTakesTheViewOutOfReachThenDeletesIt)
{
    struct Case {
        const char* name;
        bool reduceMotion;
    };
    for (const Case& c : { Case { "reduced motion", true }, Case { "full motion", false } }) {
        SCOPED_TRACE(c.name);
        Motion::setReduceMotionOverride(c.reduceMotion);
        Scene scene;
        scene.view->setObjectName(QStringLiteral("leaving"));
        scene.view->setFocusPolicy(Qt::StrongFocus);
        QPointer<QWidget> view(scene.view);
        QPointer<QLineEdit> field(new QLineEdit(scene.view));
        QElapsedTimer clock;
        clock.start();
        Motion::fadeOutAndDelete(scene.view, 0.3, Motion::settle());
        if (c.reduceMotion) {
            EXPECT_TRUE(view.isNull()); // gone at once
            EXPECT_TRUE(field.isNull());
            continue;
        }
        ASSERT_FALSE(view.isNull());
        EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(view->objectName().isEmpty());
        EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
        test::spin(100);
        EXPECT_FALSE(view.isNull()); // still fading
        ASSERT_TRUE(test::waitUntil([&] { return view.isNull(); }, 2000));
        EXPECT_TRUE(field.isNull());
        // Deleted after the whole duration; timers may be late, never early.
        EXPECT_GE(clock.elapsed(), 300);
    }
}

class BorderColours : public test::MotionFixture {};

TEST_F(BorderColours, AnimateOnlyARealChange)
{
    QWidget window;
    auto* card = new CardView(new QLabel(QStringLiteral("card")), 8);
    (new QVBoxLayout(&window))->addWidget(card);
    test::showActive(window);

    Motion::setBorderColor(card, Theme::border(), true, 0.14);
    EXPECT_EQ(runningAnimations(*card), 0);

    Motion::setBorderColor(card, Theme::Border::focus(), true, 0.14);
    EXPECT_EQ(runningAnimations(*card), 1);
    ASSERT_TRUE(test::waitUntil([&] { return runningAnimations(*card) == 0; }, 1000));
    EXPECT_EQ(card->borderColor(), Theme::Border::focus());

    Motion::setReduceMotionOverride(true);
    Motion::setBorderColor(card, Theme::amber(), true, 0.14);
    EXPECT_EQ(runningAnimations(*card), 0);
    EXPECT_EQ(card->borderColor(), Theme::amber());

    QLabel plain; // no border colour: left alone
    Motion::setBorderColor(&plain, Theme::amber(), false, 0.14);
    EXPECT_FALSE(plain.property("borderColor").isValid());
}

TEST(MotionSetting, OverrideAndSnapshotModeAnnounceChanges)
{
    QSignalSpy changed(&Motion::instance(), &Motion::changed);
    Motion::setReduceMotionOverride(true);
    EXPECT_TRUE(Motion::reduceMotion());
    EXPECT_FALSE(Motion::allowsMotion());
    Motion::setReduceMotionOverride(true); // unchanged: no signal
    Motion::setReduceMotionOverride(false);
    EXPECT_TRUE(Motion::allowsMotion());
    Motion::setSnapshotMode(true);
    EXPECT_FALSE(Motion::allowsMotion());
    Motion::setSnapshotMode(false);
    Motion::setReduceMotionOverride(std::nullopt);
    EXPECT_GE(changed.count(), 4);
    EXPECT_LE(changed.count(), 5);

    const QEasingCurve settle = Motion::settle();
    EXPECT_DOUBLE_EQ(settle.valueForProgress(1.0), 1.0);
    EXPECT_GT(settle.valueForProgress(0.25), 0.6); // fast start, long settle
}

} // namespace
