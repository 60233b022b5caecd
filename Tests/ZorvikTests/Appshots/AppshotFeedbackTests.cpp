#include "Appshots/AppshotFlash.h"
#include "Appshots/AppshotFlashView.h"
#include "Appshots/AppshotFlight.h"
#include "Appshots/AppshotFlightView.h"
#include "Appshots/AppshotMotion.h"
#include "Appshots/AppshotOverlayPanel.h"
#include "Appshots/AppshotToast.h"
#include "Appshots/AppshotToastView.h"
#include "KitTestSupport.h"
#include "Motion.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

TEST(AppshotMotion, EasingFollowsTheKitCurveAndClampsWithoutIterating)
{
    EXPECT_EQ(AppshotMotion::eased(0), 0);
    EXPECT_EQ(AppshotMotion::eased(1), 1);
    EXPECT_EQ(AppshotMotion::eased(-0.5), 0);
    EXPECT_EQ(AppshotMotion::eased(2), 1);
    const auto points = AppshotMotion::settleControlPoints();
    EXPECT_EQ(points[0], double(0.22f));
    EXPECT_EQ(points[1], double(0.8f));
    EXPECT_EQ(points[2], 0.25);
    EXPECT_EQ(points[3], 1.0);
    const QEasingCurve settle = Motion::settle();
    for (double x = 0.05; x < 1; x += 0.05) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(AppshotMotion::eased(x), settle.valueForProgress(x), 1e-4);
    }
    // Monotonic: the picture never flies backwards.
    double previous = 0;
    for (int step = 1; step <= 1000; ++step) {
        const double value = AppshotMotion::eased(step / 1000.0);
        EXPECT_GE(value, previous - 1e-9);
        previous = value;
    }
}

TEST(AppshotMotion, ShadowFadesInHoldsAndFadesOut)
{
    const std::vector<std::pair<double, float>> cases {
        { -0.1, 0 }, { 0, 0 }, { 0.06, 0.15f }, { 0.12, 0.3f }, { 0.4, 0.3f },
        { 0.6, 0.3f }, { 0.8, 0.15f }, { 1, 0 }, { 1.01, 0 },
    };
    for (const auto& [x, opacity] : cases) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(AppshotMotion::shadowOpacity(x), opacity, 1e-6);
    }
}

TEST(AppshotMotion, PosesRunFromTheWindowToTheSlot)
{
    const AppshotMotion::Flight flight { QRectF(0, 0, 800, 600), QRectF(1000, 10, 64, 40), 8, 0.4 };
    AppshotMotion::Flight::Pose start = flight.pose(0);
    EXPECT_EQ(start.frame, flight.from);
    EXPECT_EQ(start.cornerRadius, 26);
    EXPECT_EQ(start.shadowOpacity, 0);
    AppshotMotion::Flight::Pose end = flight.pose(0.4);
    EXPECT_EQ(end.frame, flight.to);
    EXPECT_EQ(end.cornerRadius, 8);
    EXPECT_EQ(end.shadowOpacity, 0);
    // The shadow follows linear time, the frame the eased one.
    const AppshotMotion::Flight::Pose middle = flight.pose(0.2);
    EXPECT_NEAR(middle.shadowOpacity, 0.3, 1e-6);
    EXPECT_NEAR(middle.frame.x(), 1000 * AppshotMotion::eased(0.5), 1e-9);

    for (double duration : { 0.0, -1.0 }) {
        AppshotMotion::Flight instant = flight;
        instant.duration = duration;
        const AppshotMotion::Flight::Pose pose = instant.pose(0);
        EXPECT_EQ(pose.frame, flight.to);
        EXPECT_EQ(pose.cornerRadius, 8);
        EXPECT_EQ(pose.shadowOpacity, 0);
    }
}

TEST(AppshotFlashView, TheRingRunsFivePixelsOutsideTheTintAndTheFadeHoldsThenFalls)
{
    AppshotFlashView view(QRect(0, 0, 110, 90));
    view.place(QRectF(5, 5, 100, 80));
    EXPECT_EQ(view.tintRect(), QRectF(5, 5, 100, 80));
    EXPECT_EQ(view.ringRect(), QRectF(0, 0, 110, 90));
    EXPECT_EQ(AppshotFlashView::opacity(0), 1);
    EXPECT_EQ(AppshotFlashView::opacity(0.07), 1);
    EXPECT_GT(AppshotFlashView::opacity(0.1), 0.3);
    EXPECT_LT(AppshotFlashView::opacity(0.2), 0.3);
    EXPECT_EQ(AppshotFlashView::opacity(0.3), 0);
    EXPECT_EQ(AppshotFlashView::opacity(1), 0);
}

class AppshotOverlayTest : public MotionFixture {};

TEST_F(AppshotOverlayTest, FlashesShareOnePanelThatLeavesAfterTheLastFlash)
{
    AppshotFlash flash;
    flash.show(QRect(100, 100, 200, 150));
    AppshotOverlayPanel* panel = flash.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(95, 95, 210, 160));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));

    spin(200);
    flash.show(QRect(10, 10, 50, 50));
    EXPECT_EQ(flash.panel(), panel);
    EXPECT_EQ(panel->geometry(), QRect(5, 5, 60, 60));
    spin(250);
    EXPECT_TRUE(panel->isVisible()) << "the second flash has its own 0.35 s";
    EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }, 500));
    EXPECT_FALSE(panel->contentView());
}

TEST_F(AppshotOverlayTest, AFlightLandsOnceAndANewerFlightCutsTheOlderShort)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    AppshotFlight flight;

    int nowhere = 0;
    flight.fly(picture, { QRectF(0, 0, 80, 60), QRectF(screen.right() + 500, 10, 64, 40), 8, 0.3 },
               [&] { ++nowhere; });
    EXPECT_EQ(nowhere, 1) << "a destination on no screen lands at once";
    EXPECT_FALSE(flight.panel() && flight.panel()->isVisible());

    int first = 0;
    int second = 0;
    const AppshotMotion::Flight path { QRectF(10, 10, 80, 60), QRectF(200, 20, 64, 40), 8, 0.2 };
    flight.fly(picture, path, [&] { ++first; });
    ASSERT_TRUE(flight.panel());
    EXPECT_TRUE(flight.panel()->isVisible());
    EXPECT_EQ(flight.panel()->geometry(), QRect(0, 0, 304, 110).intersected(screen));
    auto* view = qobject_cast<AppshotFlightView*>(flight.panel()->contentView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->flight().from, QRectF(10, 10, 80, 60));

    flight.fly(picture, path, [&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(waitUntil([&] { return second == 1; }, 1000));
    EXPECT_TRUE(flight.panel()->isVisible()) << "the picture stays over the thumbnail a moment";
    EXPECT_TRUE(waitUntil([&] { return !flight.panel()->isVisible(); }, 500));
    EXPECT_EQ(first, 1);

    flight.finish();
    EXPECT_EQ(second, 1);
}

TEST(AppshotToast, GapTextsExplainTheMissingHalf)
{
    using Gap = Appshot::Gap;
    const std::vector<std::pair<std::optional<Appshot>, std::optional<QString>>> cases {
        { std::nullopt, std::nullopt },
        { Appshot { 10, 10, std::nullopt, std::nullopt }, std::nullopt },
        { Appshot { std::nullopt, std::nullopt, Gap::permissionNeeded, std::nullopt },
          QStringLiteral("Text only · Allow screenshots for the image") },
        { Appshot { std::nullopt, std::nullopt, Gap::failed, std::nullopt }, QStringLiteral("Text only") },
        { Appshot { 0, 10, std::nullopt, Gap::empty }, QStringLiteral("Text only") },
        { Appshot { 10, 10, std::nullopt, Gap::failed }, QStringLiteral("Image only") },
    };
    for (const auto& [appshot, text] : cases)
        EXPECT_EQ(AppshotToast::gapText(appshot), text);
}

TEST(AppshotToast, TheCardHangsUnderItsAnchorInsideTheVisibleArea)
{
    const QList<AppshotToast::ScreenArea> screens {
        { QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050) },
        { QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1000) },
    };
    struct Case {
        const char* name;
        std::optional<QRect> anchor;
        QPoint mouse;
        QRect frame;
    };
    const std::vector<Case> cases {
        { "centred under the anchor", QRect(1000, 0, 24, 24), {}, QRect(860, 38, 304, 64) },
        { "kept 10 inside the right edge", QRect(1900, 0, 20, 20), {}, QRect(1606, 38, 304, 64) },
        { "kept 10 inside the left edge", QRect(0, 0, 20, 20), {}, QRect(10, 38, 304, 64) },
        { "anchor on the second screen", QRect(2000, 0, 20, 20), {}, QRect(1930, 8, 304, 64) },
        { "no anchor: right edge of the screen under the pointer", std::nullopt, QPoint(2500, 500),
          QRect(2886, 8, 304, 64) },
        { "no anchor, pointer nowhere: primary screen", std::nullopt, QPoint(-50, -50), QRect(1606, 38, 304, 64) },
        { "anchor off every screen: pointer's screen, anchor's centre", QRect(5000, 0, 20, 20), QPoint(10, 10),
          QRect(1606, 38, 304, 64) },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(AppshotToast::frame(testCase.anchor, screens, testCase.mouse), testCase.frame);
    }
    EXPECT_EQ(AppshotToast::frame(std::nullopt, {}, QPoint()), QRect(1126, 8, 304, 64));
}

TEST(AppshotToast, FlightsTakeLongerTheFurtherThePictureTravels)
{
    EXPECT_DOUBLE_EQ(AppshotToast::flightDuration(0), 0.3);
    EXPECT_NEAR(AppshotToast::flightDuration(900), 0.3 + 0.12 * (1 - std::exp(-1.0)), 1e-12);
    EXPECT_LT(AppshotToast::flightDuration(1e4), 0.42);
    EXPECT_GT(AppshotToast::flightDuration(1e4), 0.4199);
}

ActivityEvent savedEvent(const QString& applicationID, std::optional<Appshot> appshot)
{
    ActivityEvent event;
    event.id = QStringLiteral("E1");
    event.kind = ActivityKind::appshot;
    event.context.applicationID = applicationID;
    event.context.applicationName = QStringLiteral("Editor");
    event.appshot = appshot;
    return event;
}

TEST_F(AppshotOverlayTest, EachOutcomeGetsItsCardAndItsClick)
{
    using Gap = Appshot::Gap;
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    struct Case {
        const char* name;
        AppshotOutcome outcome;
        QString title;
        std::optional<QString> detail;
        bool warning;
        bool thumbnail;
        const char* click;
    };
    const std::vector<Case> cases {
        { "saved with picture and text",
          AppshotOutcome::saved(savedEvent("org.example.editor", Appshot { 320, 200, std::nullopt, std::nullopt }),
                                picture, std::nullopt),
          "Appshot saved", QStringLiteral("Editor"), false, true, "open" },
        { "personal note", AppshotOutcome::saved(savedEvent("zorvik.manual", std::nullopt), std::nullopt, std::nullopt),
          "Appshot saved", QStringLiteral("Personal note"), false, false, "open" },
        { "text only",
          AppshotOutcome::saved(savedEvent("org.example.editor", Appshot { std::nullopt, std::nullopt, Gap::failed,
                                                                          std::nullopt }),
                                std::nullopt, QRect(0, 0, 100, 100)),
          "Appshot saved", QStringLiteral("Text only"), true, false, "open" },
        { "no screen-capture permission",
          AppshotOutcome::saved(savedEvent("org.example.editor", Appshot { std::nullopt, std::nullopt,
                                                                          Gap::permissionNeeded, std::nullopt }),
                                std::nullopt, std::nullopt),
          "Appshot saved", QStringLiteral("Text only · Allow screenshots for the image"), true, false,
          "screen" },
        { "accessibility needed", AppshotOutcome::refused(AppshotRefusal::accessibilityNeeded),
          "Allow Accessibility to take appshots", std::nullopt, true, false, "accessibility" },
        { "busy", AppshotOutcome::refused(AppshotRefusal::busy), "Still saving the last appshot", std::nullopt, true,
          false, "" },
        { "excluded, named", AppshotOutcome::refused(AppshotRefusal::excludedApp, QStringLiteral("Editor")),
          "This app is excluded", QStringLiteral("Editor"), true, false, "" },
    };
    AppshotToast toast;
    QStringList clicks;
    toast.onOpen = [&](const ActivityEvent& event) { clicks.append("open " + event.id); };
    toast.onOpenScreenRecording = [&] { clicks.append("screen"); };
    toast.onOpenAccessibility = [&] { clicks.append("accessibility"); };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        clicks.clear();
        toast.show(testCase.outcome);
        AppshotToastView* card = toast.card();
        ASSERT_TRUE(card);
        EXPECT_TRUE(toast.panel()->isVisible());
        EXPECT_EQ(toast.panel()->size(), QSize(304, 64));
        EXPECT_EQ(card->title(), testCase.title);
        EXPECT_EQ(card->detail(), testCase.detail);
        EXPECT_EQ(card->isWarning(), testCase.warning);
        EXPECT_EQ(card->thumbnail() != nullptr, testCase.thumbnail);
        EXPECT_EQ(card->accessibleName(),
                  testCase.detail ? testCase.title + ", " + *testCase.detail : testCase.title);
        card->click();
        const QString expected = QString::fromLatin1(testCase.click);
        EXPECT_EQ(clicks, expected.isEmpty() ? QStringList() : QStringList { expected == "open" ? "open E1" : expected });
        EXPECT_TRUE(waitUntil([&] { return !toast.panel()->isVisible(); }, 1000)) << "a click hides the card";
    }
}

TEST_F(AppshotOverlayTest, ASavedPictureFliesIntoTheThumbnailWhichShowsWhenItLands)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    AppshotToast toast;
    toast.show(AppshotOutcome::saved(savedEvent("org.example.editor", Appshot { 320, 200, std::nullopt, std::nullopt }),
                                     picture, QRect(100, 300, 320, 200)));
    AppshotThumbnailView* thumbnail = toast.card()->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->alpha(), 0);
    EXPECT_TRUE(toast.flight().isFlying());
    EXPECT_TRUE(waitUntil([&] { return thumbnail->alpha() == 1; }, 1000));

    // Reduce Motion: no flight, the thumbnail is there from the start.
    Motion::setReduceMotionOverride(true);
    toast.show(AppshotOutcome::saved(savedEvent("org.example.editor", Appshot { 320, 200, std::nullopt, std::nullopt }),
                                     picture, QRect(100, 300, 320, 200)));
    EXPECT_FALSE(toast.flight().isFlying());
    EXPECT_EQ(toast.card()->thumbnail()->alpha(), 1);
}

} // namespace
} // namespace zorvik::test
