#include "Recording/AppshotCapturer.h"
#include "Fakes/FakeAccessibility.h"
#include "Fakes/FakeAppshotPlatform.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

struct Choice {
    std::optional<AppshotTarget> target;
    std::optional<AppshotRefusal> refusal;
};

/// A front editor window, known to accessibility and to the window list.
class TargetScene {
public:
    TargetScene()
    {
        platform.front = application(101, QStringLiteral("org.example.editor"), QStringLiteral("Editor"));
        platform.contexts.insert(101, context(true));
        platform.stacking = { window(7, 101, QRect(100, 100, 800, 600)) };
    }

    AppshotWindowContext context(bool withWindow, std::optional<QRect> frame = QRect(100, 100, 800, 600))
    {
        AppshotWindowContext context;
        context.snapshot.context.applicationID = QStringLiteral("org.example.editor");
        context.snapshot.context.applicationName = QStringLiteral("Editor");
        context.snapshot.focusIsKnown = true;
        if (withWindow)
            context.snapshot.window = fakeElement(AccessibilityRole::frame, QStringLiteral("Window"));
        context.frame = frame;
        return context;
    }

    Choice choose(std::optional<RunningApplication> fallback = std::nullopt)
    {
        std::optional<Choice> answer;
        AppshotCapturer::target(platform, policy, fallback, &receiver, [&](AppshotCapturer::TargetResult result) {
            Choice choice;
            if (auto* target = std::get_if<AppshotTarget>(&result))
                choice.target = *target;
            else
                choice.refusal = std::get<AppshotRefusal>(result);
            answer = choice;
        });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(Choice {});
    }

    FakeAppshotPlatform platform;
    CapturePolicy policy { {}, false, true, false, {} };
    QObject receiver;
};

class AppshotTargetTest : public ::testing::Test, public TargetScene {};

TEST_F(AppshotTargetTest, EveryRefusalComesFromTheFirstFailingCheck)
{
    const RunningApplication self = [] {
        RunningApplication app = application(QCoreApplication::applicationPid(), QStringLiteral("zorvik"));
        app.isCurrentProcess = true;
        return app;
    }();
    struct Case {
        const char* name;
        std::function<void(FakeAppshotPlatform&, CapturePolicy&)> arrange;
        AppshotRefusal refusal;
    };
    const std::vector<Case> cases {
        { "untrusted, even when locked", [](auto& p, auto&) { p.trusted = false, p.locked = true; },
          AppshotRefusal::accessibilityNeeded },
        { "screen locked", [](auto& p, auto&) { p.locked = true; }, AppshotRefusal::locked },
        { "another session on the seat", [](auto& p, auto&) { p.onConsole = false; }, AppshotRefusal::locked },
        { "nothing in front", [](auto& p, auto&) { p.front.reset(); }, AppshotRefusal::noWindow },
        { "only this app in front", [self](auto& p, auto&) { p.front = self; }, AppshotRefusal::noWindow },
        { "front app has quit", [](auto& p, auto&) { p.terminated.insert(101); }, AppshotRefusal::noWindow },
        { "no application id", [](auto& p, auto&) { p.front->applicationID.reset(); }, AppshotRefusal::noWindow },
        { "empty application id", [](auto& p, auto&) { p.front->applicationID = QString(); },
          AppshotRefusal::excludedApp },
        { "protected app", [](auto& p, auto&) { p.front->applicationID = QStringLiteral("seahorse"); },
          AppshotRefusal::protectedApp },
        { "excluded by the user",
          [](auto&, auto& policy) { policy.excludedApplicationIDs.insert(QStringLiteral("org.example.editor")); },
          AppshotRefusal::excludedApp },
        { "secure input anywhere", [](auto& p, auto&) { p.secureInput = true; }, AppshotRefusal::secureInput },
        { "no snapshot", [](auto& p, auto&) { p.contexts.clear(); }, AppshotRefusal::noWindow },
        { "password field focused", [](auto& p, auto&) { p.contexts[101].snapshot.isSensitiveContext = true; },
          AppshotRefusal::secureInput },
        { "private window", [](auto& p, auto&) { p.contexts[101].snapshot.isLikelyPrivateBrowsing = true; },
          AppshotRefusal::privateWindow },
        { "browser with unknown focus",
          [](auto& p, auto&) {
              p.front->applicationID = QStringLiteral("firefox");
              p.contexts[101].snapshot.focusIsKnown = false;
          },
          AppshotRefusal::unverifiedBrowser },
        { "neither element nor window entry",
          [](auto& p, auto&) {
              p.contexts[101].snapshot.window.reset();
              p.stacking.clear();
          },
          AppshotRefusal::noWindow },
        { "window entry of another process only",
          [](auto& p, auto&) {
              p.contexts[101].snapshot.window.reset();
              p.stacking = { window(9, 202, QRect(0, 0, 10, 10)) };
          },
          AppshotRefusal::noWindow },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TargetScene fresh;
        testCase.arrange(fresh.platform, fresh.policy);
        const Choice choice = fresh.choose();
        EXPECT_FALSE(choice.target.has_value());
        EXPECT_EQ(choice.refusal, testCase.refusal);
    }
}

TEST_F(AppshotTargetTest, OnlyTheFirstOtherRunningApplicationIsExamined)
{
    const RunningApplication previous = application(303, QStringLiteral("org.example.viewer"), QStringLiteral("Viewer"));
    AppshotWindowContext viewer = context(true);
    viewer.snapshot.context.applicationName = QStringLiteral("Viewer");
    platform.contexts.insert(303, viewer);

    // This app in front: the application the user came from is taken.
    RunningApplication self = application(QCoreApplication::applicationPid(), QStringLiteral("zorvik"));
    self.isCurrentProcess = true;
    platform.front = self;
    Choice choice = choose(previous);
    ASSERT_TRUE(choice.target);
    EXPECT_EQ(choice.target->processID, 303);
    EXPECT_EQ(choice.target->context.applicationName, "Viewer");

    // The front application quit: the fallback is next.
    platform.front = application(101, QStringLiteral("org.example.editor"));
    platform.terminated = { 101 };
    choice = choose(previous);
    ASSERT_TRUE(choice.target);
    EXPECT_EQ(choice.target->processID, 303);

    // A refused front application is final: the fallback is never tried.
    platform.terminated.clear();
    policy.excludedApplicationIDs.insert(QStringLiteral("org.example.editor"));
    const int reads = platform.contextReads;
    choice = choose(previous);
    EXPECT_EQ(choice.refusal, AppshotRefusal::excludedApp);
    EXPECT_EQ(platform.contextReads, reads);
}

TEST_F(AppshotTargetTest, BrowsersAreReadWithBrowsersAndContentAllowed)
{
    platform.front->applicationID = QStringLiteral("firefox");
    const Choice choice = choose();
    ASSERT_TRUE(choice.target);
    ASSERT_TRUE(platform.readPolicy);
    EXPECT_TRUE(platform.readPolicy->includeBrowsers);
    EXPECT_TRUE(platform.readPolicy->captureAppContent);
    EXPECT_TRUE(platform.readPolicy->captureWindowTitles);
}

TEST_F(AppshotTargetTest, TheWindowIsMatchedWithinTwoPixelsElseTheFrontNormalWindowIsTaken)
{
    struct Case {
        const char* name;
        QRect frame;
        quint32 expected;
    };
    // Front to back: a dock of the same process, the front window, the matching one.
    const QList<WindowInfo> stacking { window(3, 101, QRect(100, 98, 800, 600), WindowInfo::Type::dock),
                                       window(5, 101, QRect(0, 0, 300, 200)),
                                       window(7, 101, QRect(100, 100, 800, 600)) };
    const std::vector<Case> cases {
        { "exact", QRect(100, 100, 800, 600), 7 },
        { "two off on every measure", QRect(102, 98, 802, 598), 7 },
        { "three off in x", QRect(103, 100, 800, 600), 5 },
        { "three off in height", QRect(100, 100, 800, 603), 5 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        platform.stacking = stacking;
        platform.contexts[101] = context(true, testCase.frame);
        const Choice choice = choose();
        ASSERT_TRUE(choice.target);
        EXPECT_EQ(choice.target->windowID, testCase.expected);
        // The accessibility frame wins over the window list's.
        EXPECT_EQ(choice.target->frame, testCase.frame);
    }
}

TEST_F(AppshotTargetTest, AWindowKnownToOnlyOneSideIsStillATarget)
{
    // Only the window list knows it: its bounds are the frame.
    platform.contexts[101] = context(false);
    Choice choice = choose();
    ASSERT_TRUE(choice.target);
    EXPECT_EQ(choice.target->windowID, 7u);
    EXPECT_EQ(choice.target->frame, QRect(100, 100, 800, 600));
    EXPECT_FALSE(choice.target->window);
    EXPECT_FALSE(choice.target->exposesNoTree);
    // …because its program is not on the accessibility bus at all.
    platform.contexts[101].exposesNoTree = true;
    choice = choose();
    ASSERT_TRUE(choice.target);
    EXPECT_TRUE(choice.target->exposesNoTree);

    // Only accessibility knows it: a text-only appshot with the element's frame.
    platform.contexts[101] = context(true, QRect(10, 20, 30, 40));
    platform.stacking.clear();
    choice = choose();
    ASSERT_TRUE(choice.target);
    EXPECT_FALSE(choice.target->windowID);
    EXPECT_EQ(choice.target->frame, QRect(10, 20, 30, 40));
    EXPECT_TRUE(choice.target->window);
}

TEST(AppshotImageSize, LongestSideIsBoundedAndNeverAboveTheScreenDensity)
{
    struct Case {
        QSizeF points;
        double scale;
        QSize pixels;
    };
    const std::vector<Case> cases {
        { { 4000, 1000 }, 2, { 2560, 640 } },
        { { 500, 300 }, 2, { 1000, 600 } },
        { { 1920, 1080 }, 1, { 1920, 1080 } },
        { { 16000, 900 }, 1, { 2560, 144 } },
        { { 900, 16000 }, 1, { 144, 2560 } },
        { { 2561, 3 }, 1, { 2560, 3 } },
        // Halves round away from zero; a side never shrinks below one pixel.
        { { 5, 5 }, 1.5, { 8, 8 } },
        { { 100000, 1 }, 1, { 2560, 1 } },
        { { 0.5, 0.5 }, 2, { 1, 1 } },
        { { 0, 0 }, 1, { 1, 1 } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.points.width() << "x" << testCase.points.height() << " @"
                                        << testCase.scale);
        EXPECT_EQ(AppshotCapturer::imageSize(testCase.points, testCase.scale), testCase.pixels);
    }
}

TEST(AppshotTextGap, EachOutcomeOfTheTextReadHasItsGap)
{
    using Outcome = AppshotTextRead::Outcome;
    using Gap = Appshot::Gap;
    const std::vector<std::tuple<Outcome, std::optional<Gap>, bool>> cases {
        { Outcome::captured, std::nullopt, false }, { Outcome::empty, Gap::empty, false },
        { Outcome::failed, Gap::failed, false },    { Outcome::permissionNeeded, Gap::permissionNeeded, false },
        { Outcome::secure, Gap::failed, true },     { Outcome::cancelled, Gap::failed, false },
    };
    for (const auto& [outcome, gap, secure] : cases) {
        SCOPED_TRACE(int(outcome));
        const auto [actualGap, actualSecure] = AppshotCapturer::textGap(outcome);
        EXPECT_EQ(actualGap, gap);
        EXPECT_EQ(actualSecure, secure);
    }
}

class AppshotCaptureTest : public ::testing::Test, public TargetScene {
protected:
    AppshotCapturer::CaptureResult run(const AppshotTarget& target)
    {
        std::optional<AppshotCapturer::CaptureResult> result;
        AppshotCapturer::capture(shared, target, clock, &receiver,
                                 [&](AppshotCapturer::CaptureResult value) { result = std::move(value); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(AppshotRefusal::noWindow);
    }

    AppshotTarget target() const
    {
        AppshotTarget target;
        target.processID = 101;
        target.context.applicationID = QStringLiteral("org.example.editor");
        target.context.applicationName = QStringLiteral("Editor");
        target.window = fakeElement(AccessibilityRole::frame);
        target.windowID = 7;
        target.frame = QRect(100, 100, 800, 600);
        return target;
    }

    std::shared_ptr<FakeAppshotPlatform> shared = std::make_shared<FakeAppshotPlatform>();
    ManualClock clock { 1'800'000'000 };
};

TEST_F(AppshotCaptureTest, PictureAndTextMakeOneAppshotEvent)
{
    QImage picture(3200, 1000, QImage::Format_RGB32);
    picture.fill(QColor(12, 200, 34));
    shared->setImage(7, picture);
    shared->text = { AppshotTextRead::Outcome::captured,
                     ContentSnapshot(QStringLiteral("hello window"), 3, false, ContentLimits::appshot),
                     QStringLiteral("https://example.org/page") };

    const auto result = run(target());
    ASSERT_TRUE(std::holds_alternative<CapturedAppshot>(result));
    const CapturedAppshot& captured = std::get<CapturedAppshot>(result);
    const ActivityEvent& event = captured.event;
    EXPECT_EQ(event.kind, ActivityKind::appshot);
    EXPECT_EQ(event.occurredAt, 1'800'000'000);
    EXPECT_EQ(event.count, 1);
    EXPECT_FALSE(event.id.isEmpty());
    ASSERT_TRUE(event.content);
    EXPECT_EQ(event.content->text, "hello window");
    ASSERT_TRUE(event.context.source);
    EXPECT_EQ(event.context.applicationName, "Editor");
    EXPECT_EQ(event.appshot, (Appshot { 2560, 800, std::nullopt, std::nullopt }));

    // The bytes are a JPEG of the stored size and colour.
    ASSERT_TRUE(captured.image);
    QBuffer buffer(const_cast<QByteArray*>(&*captured.image));
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), QSize(2560, 800));
    const QColor centre = decoded.pixelColor(1280, 400);
    EXPECT_NEAR(centre.red(), 12, 6);
    EXPECT_NEAR(centre.green(), 200, 6);
    EXPECT_NEAR(centre.blue(), 34, 6);
    ASSERT_TRUE(captured.preview);
    EXPECT_EQ(captured.preview->size(), QSize(2560, 800));
}

TEST_F(AppshotCaptureTest, MissingHalvesAreGapsAndASecureReadRefusesTheWhole)
{
    struct Case {
        const char* name;
        bool image;
        bool window;
        AppshotTextRead::Outcome text;
        bool exposesNoTree = false;
        std::optional<Appshot::Gap> imageGap;
        std::optional<Appshot::Gap> textGap;
    };
    const std::vector<Case> cases {
        { "window gone before its picture", false, true, AppshotTextRead::Outcome::empty, false, Appshot::Gap::failed,
          Appshot::Gap::empty },
        { "no accessibility element", true, false, AppshotTextRead::Outcome::captured, false, std::nullopt,
          Appshot::Gap::failed },
        { "a program without an accessibility tree", true, false, AppshotTextRead::Outcome::captured, true,
          std::nullopt, Appshot::Gap::empty },
        { "text denied", true, true, AppshotTextRead::Outcome::permissionNeeded, false, std::nullopt,
          Appshot::Gap::permissionNeeded },
        { "text read timed out", true, true, AppshotTextRead::Outcome::cancelled, false, std::nullopt,
          Appshot::Gap::failed },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        shared->clearImages();
        if (testCase.image) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::white);
            shared->setImage(7, picture);
        }
        shared->text = { testCase.text, std::nullopt, std::nullopt };
        AppshotTarget chosen = target();
        if (!testCase.window)
            chosen.window.reset();
        chosen.exposesNoTree = testCase.exposesNoTree;
        const auto result = run(chosen);
        ASSERT_TRUE(std::holds_alternative<CapturedAppshot>(result));
        const CapturedAppshot& captured = std::get<CapturedAppshot>(result);
        ASSERT_TRUE(captured.event.appshot);
        EXPECT_EQ(captured.event.appshot->imageGap, testCase.imageGap);
        EXPECT_EQ(captured.event.appshot->textGap, testCase.textGap);
        EXPECT_EQ(captured.image.has_value(), testCase.image);
        EXPECT_EQ(captured.event.appshot->hasImage(), testCase.image);
    }

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    shared->setImage(7, picture);
    shared->text = { AppshotTextRead::Outcome::secure, std::nullopt, std::nullopt };
    const auto refused = run(target());
    ASSERT_TRUE(std::holds_alternative<AppshotRefusal>(refused));
    EXPECT_EQ(std::get<AppshotRefusal>(refused), AppshotRefusal::secureInput);
}

// A desktop that asks the user before handing out pictures (Wayland's
// portal) leaves the picture missing for want of permission, whether that is
// known before the picture is asked for or only from its refusal.
TEST_F(AppshotCaptureTest, APictureTheDesktopWillNotGiveIsMissingForWantOfPermission)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    shared->setImage(7, picture);
    shared->text = { AppshotTextRead::Outcome::captured,
                     ContentSnapshot(QStringLiteral("hello window"), 3, false, ContentLimits::appshot), std::nullopt };
    struct Case {
        const char* name;
        bool permitted;
        bool refuseWhenAsked;
        int imageReads;
    };
    const Case cases[] = {
        { "known up front", false, false, 0 },
        { "refused when asked", true, true, 1 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        shared->permitted = testCase.permitted;
        shared->refuseWhenAsked = testCase.refuseWhenAsked;
        shared->imageReads = 0;
        const auto result = run(target());
        ASSERT_TRUE(std::holds_alternative<CapturedAppshot>(result));
        const CapturedAppshot& captured = std::get<CapturedAppshot>(result);
        EXPECT_EQ(captured.event.appshot->imageGap, Appshot::Gap::permissionNeeded);
        EXPECT_FALSE(captured.event.appshot->textGap);
        EXPECT_FALSE(captured.image);
        EXPECT_EQ(shared->imageReads.load(), testCase.imageReads);
    }
}

TEST_F(AppshotCaptureTest, ATargetWithoutWindowIdGetsNoPictureAndNoRead)
{
    AppshotTarget chosen = target();
    chosen.windowID.reset();
    const auto result = run(chosen);
    ASSERT_TRUE(std::holds_alternative<CapturedAppshot>(result));
    EXPECT_EQ(std::get<CapturedAppshot>(result).event.appshot->imageGap, Appshot::Gap::failed);
    EXPECT_EQ(shared->imageReads.load(), 0);
}

} // namespace
} // namespace zorvik::test
