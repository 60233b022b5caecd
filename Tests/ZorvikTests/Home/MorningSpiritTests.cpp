#include "Home/MorningNoteWidget.h"
#include "Home/MorningSpiritImages.h"
#include "Home/MorningSpiritRenderer.h"
#include "Home/MorningSpiritScene.h"

#include "Motion.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik;
namespace R = MorningSpiritRenderer;

namespace {

/// The rows of the eyes' area of `image` holding any pixel that is not transparent.
std::pair<int, int> inkRows(const QImage& image)
{
    int top = -1;
    int bottom = -1;
    for (int y = 80; y < 140; ++y) {
        for (int x = 110; x < 156; ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

/// Only the eyes, drawn at 1 px per unit, at time t.
QImage eyesFrame(qreal t)
{
    QImage image(300, 216, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    R::paint(painter, QSizeF(300, 216), t, {{"Eyes", MorningSpiritImages::draw("Eyes", 3)}});
    return image;
}

} // namespace

TEST(MorningSpiritRenderer, MotionFunctions)
{
    struct Case {
        qreal t;
        qreal breath;
        qreal blink;
    } cases[] = {
        {0, 0, 1}, {2.8, 1, 1}, {2.91, 1 - 0.0108, 0.08}, {3.1, 0.9718, 1}, {5.6, 0, 1}, {6.4, 0.188, 1},
        {6.51, -1, 0.08}, {8.4 + 2.91, -1, 0.08},
    };
    for (const Case& test : cases) {
        if (test.breath >= 0) {
            EXPECT_NEAR(R::breath(test.t), test.breath, 0.01) << test.t;
        }
        EXPECT_NEAR(R::blink(test.t), test.blink, 1e-6) << test.t;
    }
    EXPECT_NEAR(R::sproutAngle(6.8 / 4), 1.8, 1e-9);
    EXPECT_NEAR(R::sproutAngle(0), 0, 1e-9);
}

TEST(MorningSpiritRenderer, EyesCloseAboutTheirMiddleAndMissingPartsAreLeftOut)
{
    const auto [openTop, openBottom] = inkRows(eyesFrame(0));
    ASSERT_GE(openTop, 0);
    const auto [closedTop, closedBottom] = inkRows(eyesFrame(2.91));
    EXPECT_LE(closedBottom - closedTop, 4);
    EXPECT_NEAR((closedTop + closedBottom) / 2.0, 111 - 3, 3); // about y = 111, lifted by the full breath
    // A clock set back draws the rest pose.
    EXPECT_EQ(eyesFrame(-4), eyesFrame(0));

    QImage image(300, 216, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QHash<QString, QImage> parts = MorningSpiritImages::shared();
    parts.remove("Eyes");
    R::paint(painter, QSizeF(300, 216), 0, parts);
    painter.end();
    EXPECT_EQ(MorningSpiritImages::shared().size(), 6);
    // Where the pupils would be, only the paper shows.
    const QColor pupil = image.pixelColor(124, 111);
    EXPECT_GT(pupil.lightness(), 150);
}

TEST(MorningSpiritScene, TicksOnlyWhileVisibleWithMotion)
{
    Motion::setReduceMotionOverride(false);
    const bool snapshot = Motion::snapshotMode();
    Motion::setSnapshotMode(false);
    double now = 100;
    MorningSpiritScene scene;
    scene.setClock([&] { return now; });
    scene.resize(100, 72);
    EXPECT_FALSE(scene.isTicking());
    EXPECT_EQ(scene.elapsed(), 0);

    scene.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.isSceneVisible(); }));
    EXPECT_TRUE(scene.isTicking());
    now = 102.5;
    EXPECT_DOUBLE_EQ(scene.elapsed(), 2.5);

    // Reduce Motion: still, rest pose, no ticks; off again: the clock goes on.
    Motion::setReduceMotionOverride(true);
    EXPECT_FALSE(scene.isTicking());
    EXPECT_EQ(scene.elapsed(), 0);
    Motion::setReduceMotionOverride(false);
    EXPECT_TRUE(scene.isTicking());
    EXPECT_DOUBLE_EQ(scene.elapsed(), 2.5);

    // Hidden: no ticks; shown again: from the rest pose.
    scene.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scene.isSceneVisible(); }));
    EXPECT_FALSE(scene.isTicking());
    const int ticks = scene.tickCount();
    QTest::qWait(120);
    EXPECT_EQ(scene.tickCount(), ticks);
    now = 110;
    scene.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.isSceneVisible(); }));
    EXPECT_EQ(scene.elapsed(), 0);

    Motion::setReduceMotionOverride(std::nullopt);
    Motion::setSnapshotMode(snapshot);
}

TEST(MorningSpiritScene, RunsAtMostThirtyFramesASecond)
{
    Motion::setReduceMotionOverride(false);
    const bool snapshot = Motion::snapshotMode();
    Motion::setSnapshotMode(false);
    MorningSpiritScene scene;
    scene.resize(100, 72);
    scene.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.isTicking(); }));
    const int start = scene.tickCount();
    QElapsedTimer timer;
    timer.start();
    QTest::qWait(1000);
    const double seconds = timer.elapsed() / 1000.0;
    const double rate = (scene.tickCount() - start) / seconds;
    EXPECT_LE(rate, 30.0);
    EXPECT_GT(rate, 5.0);
    Motion::setReduceMotionOverride(std::nullopt);
    Motion::setSnapshotMode(snapshot);
}

TEST(MorningNoteWidget, DateLineFollowsTheLocale)
{
    EXPECT_EQ(MorningNoteWidget::dateText(QDate(2026, 5, 12), "en_US"), "Tuesday, May 12");
    EXPECT_EQ(MorningNoteWidget::dateText(QDate(2026, 5, 12), "zh_CN"), QString::fromUtf8("5月12日 星期二"));
    MorningNoteWidget widget;
    widget.setToday([] { return QDate(2026, 5, 12); });
    EXPECT_FALSE(widget.dateLabel()->text().isEmpty());
    EXPECT_EQ(widget.scene()->size(), QSize(100, 72));
}
