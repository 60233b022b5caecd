#include "DesktopSession.h"
#include "TestSupport.h"
#include "TestWindow.h"
#include "WaylandCompositor.h"
#include "XClient.h"

#include "Recording/ActivityService.h"
#include "Recording/AppshotCapturer.h"
#include "Appshots/AppshotFeedback.h"
#include "Appshots/AppshotFlash.h"
#include "Appshots/AppshotOverlayPanel.h"
#include "Recording/AppshotService.h"
#include "Appshots/AppshotToast.h"
#include "DiagnosticLog.h"
#include "Platform/Linux/PortalGlobalShortcuts.h"
#include "Platform/Linux/WaylandAppshotPlatform.h"
#include "Platform/Linux/X11AppshotPlatform.h"
#include "Platform/Linux/X11GlobalShortcuts.h"
#include "Platform/Linux/X11WindowImage.h"
#include "Theme.h"
#include "UserDefaults.h"

#include <QFile>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QTest>
#include <QWidget>

using namespace zorvik;
using namespace zorvik::test;

namespace {

const QColor knownColour(42, 157, 143);

constexpr std::uint16_t keyA = 0, ctrlL = 55, altL = 58;
const AppshotShortcut ctrlAltA
    = AppshotShortcut::keys(KeyCombination(keyA, { ShortcutModifier::command, ShortcutModifier::option }));

class AppshotDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZORVIK_REQUIRE_DESKTOP();
        x = std::make_unique<XClient>();
        ASSERT_TRUE(x->isConnected());
        QDir().mkpath(home.path() + "/log");
        activity = std::make_unique<ActivityService>(
            false, defaults, QUrl::fromLocalFile(home.path() + "/activity.sqlite"), log, true);
        ASSERT_TRUE(waitUntil([this] { return activity->store() != nullptr; }));
        platform = std::make_shared<X11AppshotPlatform>();
    }

    void TearDown() override
    {
        feedback.reset();
        if (activity)
            activity->shutdown();
    }

    /// Starts a Qt test window in the known colour and waits until it is in front.
    std::unique_ptr<TestWindow> frontWindow(const QStringList& arguments = {})
    {
        auto window = std::make_unique<TestWindow>(TestWindow::Toolkit::qt,
                                                   QStringList { "--background", knownColour.name() } + arguments);
        EXPECT_TRUE(window->start()) << window->errorString().toStdString();
        EXPECT_TRUE(waitUntil([&] {
            const auto front = platform->frontmostApplication();
            return front && front->processID == window->processId();
        })) << "the test window never came to the front";
        return window;
    }

    AppshotOutcome captureNow(AppshotService& service)
    {
        outcomes.clear();
        service.capture();
        EXPECT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }, 10000));
        return outcomes.value(0, AppshotOutcome::refused(AppshotRefusal::noWindow));
    }

    AppshotFeedback& makeFeedback(GlobalShortcuts* shortcuts = nullptr)
    {
        feedback = std::make_unique<AppshotFeedback>(*activity, platform, shortcuts ? *shortcuts : keyboard);
        auto previous = feedback->service().onOutcome;
        feedback->service().onOutcome = [this, previous](const AppshotOutcome& outcome) {
            outcomes.append(outcome);
            previous(outcome);
        };
        return *feedback;
    }

    static QImage storedImage(ActivityService& activity, const ActivityEvent& event)
    {
        const std::optional<QUrl> url = activity.appshotImageURL(event);
        if (!url)
            return {};
        QFile file(url->toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("\xff\xd8\xff"))
            return {};
        return QImage::fromData(bytes, "JPEG");
    }

    static void expectKnownColour(const QColor& colour)
    {
        EXPECT_NEAR(colour.red(), knownColour.red(), 8);
        EXPECT_NEAR(colour.green(), knownColour.green(), 8);
        EXPECT_NEAR(colour.blue(), knownColour.blue(), 8);
    }

    TemporaryHome home;
    UserDefaults defaults { home.path() + "/defaults.conf" };
    DiagnosticLog log { home.path() + "/log", DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system() };
    std::unique_ptr<ActivityService> activity;
    std::shared_ptr<X11AppshotPlatform> platform;
    X11GlobalShortcuts keyboard;
    std::unique_ptr<AppshotFeedback> feedback;
    QList<AppshotOutcome> outcomes;
    std::unique_ptr<XClient> x;
};

// In a Wayland session without a screenshot portal (this desktop has none):
// the window's text is taken as on X11, the picture is missing for want of
// permission, and a shortcut no portal can bind is one the system did not
// accept.
TEST_F(AppshotDesktopTest, OnWaylandTheTextIsTakenAndThePictureNeedsPermission)
{
    WaylandCompositor compositor;
    ASSERT_TRUE(compositor.start()) << compositor.errorString().toStdString();
    platform = std::make_shared<WaylandAppshotPlatform>();
    TestWindow window(TestWindow::Toolkit::gtk, {}, compositor.clientEnvironment());
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    ASSERT_TRUE(waitUntil([&] {
        const auto front = platform->frontmostApplication();
        return front && front->processID == window.processId();
    }));

    activity->setAppshotShortcut(ctrlAltA);
    PortalGlobalShortcuts portal;
    EXPECT_FALSE(portal.isAvailable());
    AppshotFeedback& appshots = makeFeedback(&portal);
    appshots.start();
    ASSERT_TRUE(appshots.service().shortcutProblem());
    EXPECT_EQ(appshots.service().shortcutProblem()->kind(), AppshotShortcutProblem::unavailable);

    const AppshotOutcome outcome = captureNow(appshots.service());
    const AppshotOutcome::Saved* saved = outcome.asSaved();
    ASSERT_TRUE(saved) << message(outcome.asRefused()->refusal).toStdString();
    activity->drainWrites();
    ASSERT_TRUE(saved->event.appshot);
    EXPECT_EQ(saved->event.appshot->imageGap, Appshot::Gap::permissionNeeded);
    EXPECT_FALSE(saved->event.appshot->textGap);
    ASSERT_TRUE(saved->event.content);
    EXPECT_TRUE(saved->event.content->text.contains("ZORVIK-TEST-TEXT")) << saved->event.content->text.toStdString();
    EXPECT_FALSE(saved->event.content->text.contains("hunter2-zorvik-secret"));
    EXPECT_TRUE(storedImage(*activity, saved->event).isNull());
    ASSERT_TRUE(appshots.toast().card());
}

TEST_F(AppshotDesktopTest, TheShortcutStoresThePictureAndTextOfTheFrontWindow)
{
    auto window = frontWindow();
    const std::optional<WindowInfo> info = [&]() -> std::optional<WindowInfo> {
        for (const WindowInfo& candidate : platform->windows())
            if (candidate.processID == window->processId())
                return candidate;
        return std::nullopt;
    }();
    ASSERT_TRUE(info);

    activity->setAppshotShortcut(ctrlAltA);
    AppshotFeedback& appshots = makeFeedback();
    appshots.start();
    ASSERT_FALSE(appshots.service().shortcutProblem());
    x->tap({ ctrlL, altL }, keyA);
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }, 10000));
    const AppshotOutcome::Saved* saved = outcomes.first().asSaved();
    ASSERT_TRUE(saved) << message(outcomes.first().asRefused()->refusal).toStdString();
    activity->drainWrites();

    const ActivityEvent& event = saved->event;
    ASSERT_TRUE(event.appshot);
    EXPECT_FALSE(event.appshot->imageGap);
    EXPECT_FALSE(event.appshot->textGap);
    EXPECT_EQ(event.appshot->imageWidth, info->geometry.width());
    EXPECT_EQ(event.appshot->imageHeight, info->geometry.height());
    ASSERT_TRUE(event.content);
    EXPECT_TRUE(event.content->text.contains("ZORVIK-TEST-TEXT")) << event.content->text.toStdString();
    EXPECT_FALSE(event.content->text.contains("hunter2-zorvik-secret"));
    EXPECT_EQ(saved->window, info->geometry);

    const QImage stored = storedImage(*activity, event);
    ASSERT_FALSE(stored.isNull()) << "the stored file is no JPEG";
    EXPECT_EQ(stored.size(), info->geometry.size());
    expectKnownColour(stored.pixelColor(stored.width() / 2, stored.height() / 2));

    // The toast answered, with the picture.
    ASSERT_TRUE(appshots.toast().card());
    EXPECT_TRUE(appshots.toast().card()->thumbnail());
}

TEST_F(AppshotDesktopTest, WithThisAppInFrontTheLastOtherWindowIsCaptured)
{
    auto window = frontWindow();
    AppshotFeedback& appshots = makeFeedback();
    appshots.start();

    QWidget own;
    own.setWindowTitle(QStringLiteral("Zorvik panel"));
    own.resize(300, 200);
    own.show();
    own.activateWindow();
    ASSERT_TRUE(waitUntil([&] {
        const auto front = platform->frontmostApplication();
        return front && front->processID == QCoreApplication::applicationPid();
    })) << "this app's window never came to the front";

    const AppshotOutcome outcome = captureNow(appshots.service());
    const AppshotOutcome::Saved* saved = outcome.asSaved();
    ASSERT_TRUE(saved) << message(outcome.asRefused()->refusal).toStdString();
    const QImage stored = storedImage(*activity, saved->event);
    ASSERT_FALSE(stored.isNull());
    expectKnownColour(stored.pixelColor(stored.width() / 2, stored.height() / 2));
}

// The shortcut pressed while our panel is open: the window the user came from
// is captured with its title and text, a browser's as well (its focus is
// known from when it was in front, so it is no unverified window).
TEST_F(AppshotDesktopTest, WithThePanelOpenThePreviousWindowKeepsItsTitleAndText)
{
    for (const char* className : { "ZorvikEditor", "firefox" }) {
        SCOPED_TRACE(className);
        const QString title = QStringLiteral("Quarterly plan — ") + QString::fromLatin1(className);
        auto window = frontWindow({ "--class", className, "--title", title });
        AppshotFeedback& appshots = makeFeedback();
        appshots.start();
        ASSERT_TRUE(window->command(QStringLiteral("focus text")));

        QWidget own;
        own.setWindowTitle(QStringLiteral("Zorvik panel"));
        own.resize(300, 200);
        own.show();
        own.activateWindow();
        ASSERT_TRUE(waitUntil([&] {
            const auto front = platform->frontmostApplication();
            return front && front->processID == QCoreApplication::applicationPid();
        })) << "this app's window never came to the front";

        const AppshotOutcome outcome = captureNow(appshots.service());
        const AppshotOutcome::Saved* saved = outcome.asSaved();
        ASSERT_TRUE(saved) << message(outcome.asRefused()->refusal).toStdString();
        EXPECT_EQ(saved->event.context.windowTitle, title);
        ASSERT_TRUE(saved->event.content);
        EXPECT_TRUE(saved->event.content->text.contains("ZORVIK-TEST-TEXT")) << saved->event.content->text.toStdString();
        EXPECT_FALSE(saved->event.appshot->textGap);
        feedback.reset();
    }
}

// An editor with a menu bar (GTK, its closed menus' items shown but not on
// screen): the appshot holds its document with what was typed into it, and
// no label or tooltip of a closed menu.
TEST_F(AppshotDesktopTest, AnEditorsAppshotHoldsItsDocumentAndNoClosedMenu)
{
    TestWindow editor(TestWindow::Toolkit::gtk, { "--class", "ZorvikMenuEditor", "--menus", "8", "--editable" });
    ASSERT_TRUE(editor.start()) << editor.errorString().toStdString();
    ASSERT_TRUE(editor.command(QStringLiteral("focus text")));
    ASSERT_TRUE(waitUntil([&] {
        const auto front = platform->frontmostApplication();
        return front && front->processID == editor.processId();
    }));
    QProcess::execute(QStringLiteral("xdotool"), { "key", "ctrl+End", "Return" });
    QProcess::execute(QStringLiteral("xdotool"), { "type", "--delay", "20", "Typed into the editor ZORVIK-TYPED-LINE" });
    AppshotFeedback& appshots = makeFeedback();
    appshots.start();

    // The typed line reaches the editor's tree a moment after the keys.
    std::optional<ActivityEvent> event;
    ASSERT_TRUE(waitUntil(
        [&] {
            const AppshotOutcome outcome = captureNow(appshots.service());
            const AppshotOutcome::Saved* saved = outcome.asSaved();
            if (!saved)
                return false;
            event = saved->event;
            return event->content && event->content->text.contains("ZORVIK-TYPED-LINE");
        },
        10000))
        << (event && event->content ? event->content->text.left(2000).toStdString() : std::string("no text"));
    const QString& text = event->content->text;
    EXPECT_TRUE(text.contains("ZORVIK-TEST-TEXT"));
    EXPECT_FALSE(text.contains("Closed menu")) << text.left(2000).toStdString();
    EXPECT_FALSE(text.contains("Closed submenu")) << text.left(2000).toStdString();
    EXPECT_FALSE(text.contains("hunter2-zorvik-secret"));
}

// A focused password field refuses appshots only while its window is in
// front: once a program without an accessibility tree has the front (Qt says
// nothing of its field losing the focus then) that program is captured, its
// text missing because it exposes nothing readable; the field's window in
// front again is refused again.
TEST_F(AppshotDesktopTest, APasswordFieldRefusesOnlyWhileItsWindowIsInFront)
{
    auto vault = frontWindow({ "--class", "ZorvikPasswordWindow" });
    ASSERT_TRUE(vault->command(QStringLiteral("focus password")));
    ASSERT_TRUE(waitUntil([&] { return platform->isSecureInputActive(); })) << "the password field's focus was not seen";
    AppshotFeedback& appshots = makeFeedback();
    appshots.start();
    const auto refusal = [](const AppshotOutcome& outcome) {
        return outcome.asRefused() ? std::optional(outcome.asRefused()->refusal) : std::nullopt;
    };
    EXPECT_EQ(refusal(captureNow(appshots.service())), AppshotRefusal::secureInput);

    // GTK without its accessibility bridge: a window of a program that is not on the bus.
    QProcessEnvironment withoutTree;
    withoutTree.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    TestWindow plain(TestWindow::Toolkit::gtk, { "--class", "ZorvikWithoutTree" }, withoutTree);
    ASSERT_TRUE(plain.start()) << plain.errorString().toStdString();
    ASSERT_TRUE(plain.command(QStringLiteral("focus edit")));
    ASSERT_TRUE(waitUntil([&] {
        const auto front = platform->frontmostApplication();
        return front && front->processID == plain.processId();
    }));
    const AppshotOutcome outcome = captureNow(appshots.service());
    const AppshotOutcome::Saved* saved = outcome.asSaved();
    ASSERT_TRUE(saved) << message(outcome.asRefused()->refusal).toStdString();
    ASSERT_TRUE(saved->event.appshot);
    EXPECT_EQ(saved->event.context.applicationID, QStringLiteral("zorvikwithouttree"));
    EXPECT_FALSE(saved->event.appshot->imageGap);
    EXPECT_EQ(saved->event.appshot->textGap, Appshot::Gap::empty);
    EXPECT_FALSE(saved->event.content);

    ASSERT_TRUE(vault->command(QStringLiteral("focus password")));
    ASSERT_TRUE(waitUntil([&] {
        const auto front = platform->frontmostApplication();
        return front && front->processID == vault->processId();
    }));
    EXPECT_TRUE(waitUntil([&] { return refusal(captureNow(appshots.service())) == AppshotRefusal::secureInput; }))
        << "the password field in front was captured";
}

TEST_F(AppshotDesktopTest, FeedbackNeverTakesTheFocusAndTheFlashIsNotInThePicture)
{
    auto window = frontWindow();
    const quint32 active = x->activeWindow();
    ASSERT_NE(active, 0u);
    std::optional<WindowInfo> info;
    for (const WindowInfo& candidate : platform->windows())
        if (candidate.processID == window->processId())
            info = candidate;
    ASSERT_TRUE(info);

    AppshotFlash flash;
    flash.show(info->geometry);
    QTest::qWait(50);
    const std::optional<QImage> picture = X11WindowImage::capture(info->id);
    ASSERT_TRUE(picture);
    // Edges and corners are the window's own colour: no tint, no ring.
    for (const QPoint& point : { QPoint(1, picture->height() / 2), QPoint(picture->width() - 2, picture->height() / 2),
                                 QPoint(picture->width() / 2, picture->height() - 2),
                                 QPoint(picture->width() / 2, picture->height() / 2) }) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        expectKnownColour(picture->pixelColor(point));
    }
    EXPECT_EQ(x->activeWindow(), active);

    AppshotToast toast;
    ActivityEvent event;
    event.id = QStringLiteral("E");
    event.kind = ActivityKind::appshot;
    event.context.applicationName = QStringLiteral("Editor");
    event.appshot = Appshot { 10, 10, std::nullopt, std::nullopt };
    QImage thumbnail(100, 80, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    toast.show(AppshotOutcome::saved(event, thumbnail, info->geometry));
    QTest::qWait(300);
    EXPECT_TRUE(toast.panel()->isVisible());
    EXPECT_EQ(x->activeWindow(), active);
    QTest::qWait(300);
    EXPECT_EQ(x->activeWindow(), active);
    EXPECT_FALSE(flash.panel()->isVisible());
}

// Without a compositing manager the screen at a window's place shows whatever
// covers it: another program's window and our own panel. The appshot's JPEG
// holds the window's own pixels all the same.
TEST_F(AppshotDesktopTest, ACoveredWindowsPictureHoldsOnlyItsOwnPixels)
{
    ASSERT_FALSE(X11WindowImage::isCompositing()) << "this case is that of a desktop without a compositor";
    auto window = frontWindow();
    const auto find = [&](qint64 pid) -> std::optional<WindowInfo> {
        for (const WindowInfo& candidate : platform->windows())
            if (candidate.processID == pid)
                return candidate;
        return std::nullopt;
    };
    const std::optional<WindowInfo> info = find(window->processId());
    ASSERT_TRUE(info);
    const QRect area = info->geometry;

    // Another program's window over its left half…
    const QColor otherColour(208, 64, 32);
    TestWindow other(TestWindow::Toolkit::qt, { "--background", otherColour.name() });
    ASSERT_TRUE(other.start()) << other.errorString().toStdString();
    std::optional<WindowInfo> otherInfo;
    ASSERT_TRUE(waitUntil([&] { return (otherInfo = find(other.processId())).has_value(); }));
    QProcess::execute(QStringLiteral("xdotool"),
                      { QStringLiteral("windowmove"), QString::number(otherInfo->id),
                        QString::number(area.x() - area.width() / 2), QString::number(area.y()) });
    // …and our own panel over part of the other half.
    const QColor panelColour(200, 0, 200);
    QWidget panel(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, panelColour);
    panel.setPalette(palette);
    panel.setGeometry(area.x() + area.width() * 5 / 8, area.y() + area.height() / 2, area.width() / 4,
                      area.height() / 3);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QPoint underOther(area.width() / 8, area.height() * 7 / 8);
    const QPoint underPanel(area.width() * 6 / 8, area.height() * 6 / 8);
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<WindowInfo> moved = find(other.processId());
        return moved && moved->geometry.contains(area.topLeft() + underOther);
    })) << "the other window never covered the window";

    const quint32 active = x->activeWindow();
    AppshotTarget target;
    target.processID = qint32(window->processId());
    target.context.applicationID = QStringLiteral("zorviktestwindowqt");
    target.context.applicationName = QStringLiteral("Test window");
    target.windowID = info->id;
    std::optional<AppshotCapturer::CaptureResult> result;
    QObject receiver;
    AppshotCapturer::capture(platform, target, *Clock::system(), &receiver,
                             [&](AppshotCapturer::CaptureResult value) { result = std::move(value); });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<CapturedAppshot>(*result));
    const CapturedAppshot& captured = std::get<CapturedAppshot>(*result);
    ASSERT_TRUE(captured.image);
    const QImage jpeg = QImage::fromData(*captured.image, "JPEG");
    ASSERT_EQ(jpeg.size(), area.size());
    for (const QPoint& point : { underOther, underPanel, QPoint(area.width() * 7 / 8, area.height() / 4) }) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        expectKnownColour(jpeg.pixelColor(point));
    }
    // Drawing the window aside for the read moves no focus.
    EXPECT_EQ(x->activeWindow(), active);
}

TEST_F(AppshotDesktopTest, ARefusedAppshotShowsTheAmberCard)
{
    auto window = frontWindow({ "--class", "ZorvikExcludedWindow" });
    const std::optional<RunningApplication> front = platform->frontmostApplication();
    ASSERT_TRUE(front && front->applicationID);
    CapturePolicy policy = activity->policy();
    policy.excludedApplicationIDs.insert(*front->applicationID);
    activity->setPolicy(policy);

    AppshotFeedback& appshots = makeFeedback();
    appshots.start();
    const quint32 active = x->activeWindow();
    const AppshotOutcome outcome = captureNow(appshots.service());
    ASSERT_TRUE(outcome.asRefused());
    EXPECT_EQ(outcome.asRefused()->refusal, AppshotRefusal::excludedApp);
    AppshotToastView* card = appshots.toast().card();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isWarning());
    EXPECT_EQ(card->title(), message(AppshotRefusal::excludedApp));
    EXPECT_TRUE(appshots.toast().panel()->isVisible());
    // The card is drawn with amber in it.
    const QImage drawn = card->grab().toImage();
    bool amber = false;
    for (int y = 0; y < drawn.height() && !amber; ++y)
        for (int x = 0; x < 40 && !amber; ++x) {
            const QColor colour = drawn.pixelColor(x, y);
            amber = std::abs(colour.red() - Theme::amber().red()) < 20
                && std::abs(colour.green() - Theme::amber().green()) < 20
                && std::abs(colour.blue() - Theme::amber().blue()) < 20;
        }
    EXPECT_TRUE(amber);
    EXPECT_EQ(x->activeWindow(), active);
}

TEST_F(AppshotDesktopTest, ClosedOffScreenAndHugeWindowsGiveARefusalOrABoundedPicture)
{
    // A window that is gone has no picture.
    quint32 closed = 0;
    {
        QWidget gone;
        gone.resize(200, 100);
        gone.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gone));
        closed = quint32(gone.winId());
        ASSERT_TRUE(X11WindowImage::capture(closed));
    }
    QTest::qWait(50);
    EXPECT_FALSE(X11WindowImage::capture(closed));
    EXPECT_FALSE(X11WindowImage::capture(0));

    // A capture whose window closes meanwhile is stored without a picture.
    AppshotTarget target;
    target.processID = qint32(QCoreApplication::applicationPid());
    target.context.applicationID = QStringLiteral("org.example.gone");
    target.context.applicationName = QStringLiteral("Gone");
    target.windowID = closed;
    std::optional<AppshotCapturer::CaptureResult> result;
    QObject receiver;
    AppshotCapturer::capture(platform, target, *Clock::system(), &receiver,
                             [&](AppshotCapturer::CaptureResult value) { result = std::move(value); });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<CapturedAppshot>(*result));
    EXPECT_EQ(std::get<CapturedAppshot>(*result).event.appshot->imageGap, Appshot::Gap::failed);

    // Entirely off the screen: nothing to read.
    QWidget away(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    away.setGeometry(-3000, -3000, 200, 100);
    away.show();
    QTest::qWait(100);
    EXPECT_FALSE(X11WindowImage::capture(quint32(away.winId())));

    // 16,000 pixels wide: a bounded picture, at most 2560 wide once scaled.
    QWidget wide(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    wide.setGeometry(0, 0, 16000, 120);
    wide.show();
    QTest::qWait(100);
    const std::optional<QImage> raw = X11WindowImage::capture(quint32(wide.winId()));
    ASSERT_TRUE(raw);
    EXPECT_LE(raw->width(), 16000);
    const QImage scaled = AppshotCapturer::scaled(*raw, 1);
    EXPECT_LE(std::max(scaled.width(), scaled.height()), 2560);
    EXPECT_TRUE(AppshotCapturer::encodeJPEG(scaled));
}

} // namespace
