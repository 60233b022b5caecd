#include "KitTestSupport.h"

#include "PaperSpiritGeometry.h"
#include "PaperSpiritView.h"
#include "Theme.h"

#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zorvik;
using zorvik::test::MotionFixture;

namespace {

void expectBox(const QRectF& box, qreal x, qreal y, qreal width, qreal height, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(box.x(), x, 0.5);
    EXPECT_NEAR(box.y(), y, 0.5);
    EXPECT_NEAR(box.width(), width, 0.5);
    EXPECT_NEAR(box.height(), height, 0.5);
}

} // namespace

// The bounds measured from the drawing's tables catch a mistyped coordinate.
TEST(PaperSpiritGeometry, ShapesSpanTheirMeasuredBounds)
{
    expectBox(PaperSpiritGeometry::paper().boundingRect(), 160.9, 185.2, 862.7 - 160.9, 838.7 - 185.2, "outline");
    expectBox(PaperSpiritGeometry::leftEye().boundingRect(), 503.8, 410.8, 55.8, 92.8, "left eye");
    expectBox(PaperSpiritGeometry::rightEye().boundingRect(), 607.6, 391.9, 57.9, 93.4, "right eye");

    const QPainterPath ink = PaperSpiritGeometry::ink();
    EXPECT_EQ(ink.fillRule(), Qt::OddEvenFill);
    const QList<QPolygonF> parts = ink.toSubpathPolygons();
    ASSERT_EQ(parts.size(), 3); // outline, inner contour, fold
    QPainterPath inner;
    inner.addPolygon(parts.at(1));
    QPainterPath outline;
    outline.addPolygon(parts.at(0));
    for (const QPointF& point : parts.at(1))
        EXPECT_TRUE(outline.contains(point) || outline.intersects(QRectF(point - QPointF(0.5, 0.5), QSizeF(1, 1))));
    for (const QPainterPath& eye : { PaperSpiritGeometry::leftEye(), PaperSpiritGeometry::rightEye() })
        EXPECT_TRUE(inner.contains(eye.boundingRect()));
    // The fold cuts its corner out of the ink border: its middle is not ink.
    const QPointF foldMiddle(700, 275);
    EXPECT_TRUE(PaperSpiritGeometry::fold().contains(foldMiddle));
    EXPECT_FALSE(ink.contains(foldMiddle));
    // The ink border itself is ink, the sheet's middle is not.
    EXPECT_TRUE(ink.contains(QPointF(850, 560)));
    EXPECT_FALSE(ink.contains(QPointF(512, 600)));
}

TEST(PaperSpiritView, FitsTheDesignSpaceToTheShorterSideCentred)
{
    struct Case {
        QSize size;
        qreal scale;
        QPointF origin;
    };
    const Case cases[] = {
        { { 28, 28 }, 28.0 / 1024, { 0, 0 } },
        { { 200, 100 }, 100.0 / 1024, { 50, 0 } },
        { { 60, 120 }, 60.0 / 1024, { 0, 30 } },
    };
    for (const Case& c : cases) {
        PaperSpiritView view(false);
        view.resize(c.size);
        EXPECT_DOUBLE_EQ(view.designScale(), c.scale);
        EXPECT_EQ(view.designOrigin(), c.origin);
    }
    EXPECT_EQ(PaperSpiritView(false).sizeHint(), QSize(28, 28));
}

TEST(PaperSpiritView, LoopFloatsRocksAndBlinksOnItsKeyTimes)
{
    struct Case {
        qreal phase;
        qreal floatY, degrees;
    };
    const Case swings[] = {
        { 0.0, 0, 0 },
        { 0.25, -7, -0.5 }, // half way up: the ease-in-out is symmetric
        { 0.5, -14, -1 },   // the top, tipped by one degree
        { 0.75, -7, -0.5 },
        { 1.0, 0, 0 },
    };
    for (const Case& c : swings) {
        SCOPED_TRACE(c.phase);
        const auto pose = PaperSpiritView::pose(c.phase);
        EXPECT_NEAR(pose.floatY, c.floatY, 1e-6);
        EXPECT_NEAR(pose.rotationDegrees, c.degrees, 1e-6);
    }
    EXPECT_LT(PaperSpiritView::pose(0.1).floatY, 0);
    EXPECT_GT(PaperSpiritView::pose(0.1).floatY, -7 * 0.5); // eased: slow at the start

    const std::pair<qreal, qreal> blinks[] = {
        { 0.5, 1 }, { 4.1 / 5.6, 1 }, { 0.75, 0.08 }, { 4.32 / 5.6, 1 }, { 0.9, 1 },
    };
    for (const auto& [phase, eyes] : blinks)
        EXPECT_NEAR(PaperSpiritView::pose(phase).eyeScaleY, eyes, 1e-9) << phase;
    EXPECT_NEAR(PaperSpiritView::pose(0.74).eyeScaleY, 1.0 + (0.08 - 1.0) * (0.74 - 4.1 / 5.6) / (0.75 - 4.1 / 5.6), 1e-9);
}

class PaperSpiritMotion : public MotionFixture {};

TEST_F(PaperSpiritMotion, LoopsOnlyWhileItCanBeSeenAndMotionIsAllowed)
{
    struct Case {
        const char* name;
        bool animated, reduceMotion, snapshot, shown, viewHidden;
        bool loops;
    };
    const Case cases[] = {
        { "all conditions hold", true, false, false, true, false, true },
        { "not animated", false, false, false, true, false, false },
        { "reduce motion", true, true, false, true, false, false },
        { "snapshot mode", true, false, true, true, false, false },
        { "no shown window", true, false, false, false, false, false },
        { "view hidden", true, false, false, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Motion::setReduceMotionOverride(c.reduceMotion);
        Motion::setSnapshotMode(c.snapshot);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new PaperSpiritView(c.animated);
        layout->addWidget(view);
        window.resize(80, 80);
        view->setHidden(c.viewHidden);
        if (c.shown)
            test::showActive(window);
        view->updateMotion();
        EXPECT_EQ(view->isLooping(), c.loops);
    }
}

TEST_F(PaperSpiritMotion, FollowsChangesAndRestartsOnlyAfterLeavingTheLoop)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new PaperSpiritView(false);
    layout->addWidget(view);
    window.resize(80, 80);
    test::showActive(window);
    ASSERT_FALSE(view->isLooping());

    view->setAnimated(true); // what the declarative wrapper does
    ASSERT_TRUE(view->isLooping());
    test::spin(150);
    const int before = view->loopTime();
    EXPECT_GE(before, 100);
    view->updateMotion(); // staying in the loop keeps its phase
    EXPECT_GE(view->loopTime(), before);

    Motion::setReduceMotionOverride(true); // the desktop's setting changes
    EXPECT_FALSE(view->isLooping());
    Motion::setReduceMotionOverride(false);
    EXPECT_TRUE(view->isLooping());
    EXPECT_LT(view->loopTime(), before); // a fresh loop

    test::spin(150);
    view->hide();
    EXPECT_FALSE(view->isLooping());
    view->show();
    EXPECT_TRUE(view->isLooping());
    EXPECT_LT(view->loopTime(), 100);

    window.hide();
    QApplication::processEvents();
    EXPECT_FALSE(view->isLooping());
}

TEST(PaperSpiritImages, EyesTellTheRecordingState)
{
    const QSize size(372, 350); // half the design window: one pixel is two units
    auto pixelAt = [&](const QImage& image, QPointF design) {
        const QPoint p(int((design.x() - 140) * size.width() / 744.0), int((design.y() - 160) * size.height() / 700.0));
        return image.pixelColor(p);
    };
    const QPointF eyeCentre = PaperSpiritGeometry::leftEye().boundingRect().center();
    const QPointF aboveBar = eyeCentre - QPointF(0, 32);
    const QPointF border(850, 560);
    struct Case {
        RecordingIndicator indicator;
        bool centreInked, aboveBarInked;
    };
    const Case cases[] = {
        { RecordingIndicator::recording, true, true },
        { RecordingIndicator::paused, true, false },
        { RecordingIndicator::unavailable, false, false },
    };
    const QColor light(240, 237, 230);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.indicator));
        const QImage image = PaperSpiritView::menuBarImage(c.indicator, size, light);
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(pixelAt(image, border).alpha(), 255);
        EXPECT_EQ(pixelAt(image, border).rgb(), light.rgb());
        EXPECT_EQ(pixelAt(image, QPointF(560, 650)).alpha(), 0); // the paper stays empty
        EXPECT_EQ(pixelAt(image, eyeCentre).alpha() == 255, c.centreInked);
        EXPECT_EQ(pixelAt(image, aboveBar).alpha() == 255, c.aboveBarInked);
    }

    const QIcon icon = PaperSpiritView::trayIcon(RecordingIndicator::recording);
    EXPECT_EQ(icon.availableSizes(), (QList<QSize> { { 16, 16 }, { 22, 22 }, { 24, 24 }, { 32, 32 }, { 48, 48 } }));
}

TEST(PaperSpiritView, TakesTheColoursOfItsAppearanceAtOnce)
{
    QWidget window;
    QPalette light = window.palette();
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    window.setPalette(light);
    auto* view = new PaperSpiritView(false, &window);
    view->setGeometry(0, 0, 256, 256);
    window.resize(256, 256);
    // Sheet, fold and ink at one quarter of the design space.
    const QPoint sheet(128, 150), fold(175, 69), ink(212, 140);
    auto colours = [&] {
        const QImage image = view->grab().toImage();
        return std::array<QRgb, 3> { image.pixel(sheet), image.pixel(fold), image.pixel(ink) };
    };
    EXPECT_EQ(colours(), (std::array<QRgb, 3> { qRgb(252, 248, 239), qRgb(232, 186, 115), qRgb(48, 42, 35) }));
    Theme::applyDarkAppearance(window);
    EXPECT_EQ(colours(), (std::array<QRgb, 3> { qRgb(40, 37, 33), qRgb(229, 182, 111), qRgb(248, 241, 228) }));
}

namespace {

/// The marks the eyes add to the bare outline in a tray image: its 8-connected
/// shapes of pixels at least a quarter opaque that hold a pixel the bare image
/// lacks. A shape that holds a pixel of the outline too counts as merged.
struct EyeMarks {
    QList<QRect> boxes;
    int merged = 0;
};

EyeMarks eyeMarks(const QImage& image, const QImage& bare)
{
    const int w = image.width(), h = image.height();
    const auto inked = [](const QImage& i, int x, int y) { return qAlpha(i.pixel(x, y)) >= 64; };
    QList<int> shape(w * h, -1);
    EyeMarks marks;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (!inked(image, x0, y0) || shape[y0 * w + x0] >= 0)
                continue;
            QRect box;
            bool added = false, outline = false;
            QList<QPoint> pending { { x0, y0 } };
            shape[y0 * w + x0] = 0;
            while (!pending.isEmpty()) {
                const QPoint p = pending.takeLast();
                box |= QRect(p, QSize(1, 1));
                added = added || qAlpha(image.pixel(p)) - qAlpha(bare.pixel(p)) > 96;
                outline = outline || inked(bare, p.x(), p.y());
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = p.x() + dx, y = p.y() + dy;
                        if (x >= 0 && y >= 0 && x < w && y < h && shape[y * w + x] < 0 && inked(image, x, y)) {
                            shape[y * w + x] = 0;
                            pending.append({ x, y });
                        }
                    }
            }
            if (added && outline)
                ++marks.merged;
            else if (added)
                marks.boxes.append(box);
        }
    return marks;
}

} // namespace

// At every size the tray icon offers, each eye is a mark of its own, apart from
// the other and from the outline: open eyes a tall pair, closed eyes a flat
// pair, and none without recording.
TEST(PaperSpiritImages, TrayEyesAreTwoMarksAtEverySizeAndTheStatesStayApart)
{
    const QIcon open = PaperSpiritView::trayIcon(RecordingIndicator::recording);
    const QIcon closed = PaperSpiritView::trayIcon(RecordingIndicator::paused);
    const QIcon none = PaperSpiritView::trayIcon(RecordingIndicator::unavailable);
    ASSERT_FALSE(open.availableSizes().isEmpty());
    for (const QSize& size : open.availableSizes()) {
        SCOPED_TRACE(size.width());
        const QImage bare = none.pixmap(size).toImage();
        const EyeMarks opened = eyeMarks(open.pixmap(size).toImage(), bare);
        const EyeMarks shut = eyeMarks(closed.pixmap(size).toImage(), bare);
        EXPECT_EQ(opened.merged, 0) << "an open eye runs into the outline";
        EXPECT_EQ(shut.merged, 0) << "a closed eye runs into the outline";
        ASSERT_EQ(opened.boxes.size(), 2) << "open eyes";
        ASSERT_EQ(shut.boxes.size(), 2) << "closed eyes";
        EXPECT_TRUE(eyeMarks(bare, bare).boxes.isEmpty());
        for (int eye = 0; eye < 2; ++eye) {
            const QRect o = opened.boxes[eye], c = shut.boxes[eye];
            EXPECT_GT(o.height(), o.width()) << "an open eye stands upright";
            EXPECT_GT(c.width(), c.height()) << "a closed eye lies flat";
            EXPECT_GE(o.height(), c.height() + 2);
        }
    }
}

// A light tray gets the dark ink, a dark one the light ink.
TEST(PaperSpiritImages, TrayIconFollowsTheTraysLightness)
{
    for (const bool light : { false, true }) {
        SCOPED_TRACE(light);
        const QImage image = PaperSpiritView::trayIcon(RecordingIndicator::recording, light).pixmap(22, 22).toImage();
        qreal lightest = 0, darkest = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) {
                    const qreal l = image.pixelColor(x, y).lightnessF();
                    lightest = std::max(lightest, l);
                    darkest = std::min(darkest, l);
                }
        if (light)
            EXPECT_LT(lightest, 0.3);
        else
            EXPECT_GT(darkest, 0.7);
    }
}
