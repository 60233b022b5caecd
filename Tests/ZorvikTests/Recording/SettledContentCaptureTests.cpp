#include "Fakes/FakeAccessibility.h"
#include "TestSupport.h"

#include "Platform/AccessibilityContextReader.h"
#include "Recording/SettledContentCapture.h"

#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <condition_variable>

namespace zorvik {
namespace {

using test::FakeAccessibilityDesktop;
using test::FakeAccessibilityElement;
using test::FakeAccessibilityWorker;
using Node = std::shared_ptr<FakeAccessibilityElement>;

constexpr qint64 editorPID = 42;

Node visible(AccessibilityRole role, const QString& name = QString(), std::optional<QString> text = std::nullopt)
{
    Node element = test::fakeElement(role, name);
    element->stateValue.visible = true;
    element->stateValue.showing = true;
    element->textValue = std::move(text);
    return element;
}

/// The recorder's side, as a test sets it.
class FakeHost final : public SettledContentCapture::Host {
public:
    bool isRunning() const override { return running; }
    bool isProtectedDataAvailable() const override { return protectedData; }
    bool isAccessibilityTrusted() const override { return trusted; }
    void accessibilityPermissionLost() override { ++permissionLost; }
    std::optional<RunningApplication> frontmostApplication() const override { return front; }
    std::optional<qint64> currentProcessID() const override { return pid; }
    std::optional<ActivityContext> currentContext() const override { return context; }
    AccessibilityElementRef observedWindow() const override { return window; }
    bool hasPendingContextChange() const override { return pending; }
    void refreshContext() override { ++refreshes; }
    const CapturePolicy& capturePolicy() const override { return policyValue; }
    bool switchOnAccessibility(const RunningApplication&) override { return std::exchange(switchOn, false); }
    void emitEvent(const ActivityEvent& event) override { events.append(event); }
    void diagnosticPublished(const ContentCaptureDiagnostic& diagnostic) override { diagnostics.append(diagnostic); }

    QStringList statuses() const
    {
        QStringList result;
        for (const ContentCaptureDiagnostic& diagnostic : diagnostics)
            result.append(diagnostic.status);
        return result;
    }

    bool running = true;
    bool protectedData = true;
    bool trusted = true;
    int permissionLost = 0;
    std::optional<RunningApplication> front;
    std::optional<qint64> pid;
    std::optional<ActivityContext> context;
    AccessibilityElementRef window;
    bool pending = false;
    int refreshes = 0;
    CapturePolicy policyValue { {}, true, true, true, {} };
    bool switchOn = false;
    QList<ActivityEvent> events;
    QList<ContentCaptureDiagnostic> diagnostics;
};

class SettledContentCaptureTest : public ::testing::Test {
public:
    SettledContentCaptureTest()
    {
        application.processID = editorPID;
        application.applicationID = QStringLiteral("org.example.Editor");
        application.localizedName = QStringLiteral("Editor");
        application.windowTitle = QStringLiteral("Notes");
        text = visible(AccessibilityRole::text, QStringLiteral("body"), QStringLiteral("First paragraph\nSecond one"));
        frame = visible(AccessibilityRole::frame, QStringLiteral("Notes"));
        frame->children = { text };
        focus = visible(AccessibilityRole::text);
        setFront(frame);
    }

    ~SettledContentCaptureTest() override
    {
        capture.reset();
        worker.reset();
    }

    /// Puts `window` in front as the recorder would follow it.
    void setFront(const Node& window)
    {
        FakeAccessibilityDesktop::Process process;
        process.application = visible(AccessibilityRole::application, QStringLiteral("editor"));
        process.focused = AccessibilityRead<AccessibilityElementRef>::of(focus);
        process.window = AccessibilityRead<AccessibilityElementRef>::of(window);
        desktop.processes.insert(editorPID, process);
        host.front = application;
        host.pid = editorPID;
        host.window = window;
        host.context = snapshot().context;
    }

    AccessibilityContextSnapshot snapshot()
    {
        return *AccessibilityContextReader::snapshot(application, host.policyValue, desktop);
    }

    /// Moves wall time, uptime and the scheduler together.
    void advance(double seconds)
    {
        uptime->advance(seconds);
        scheduler->advance(seconds);
    }

    /// Waits until no capture is under way.
    void settle() { ASSERT_TRUE(test::waitUntil([this] { return !capture->isInFlight(); })); }

    /// A capture now, as the settle of a context change asks for it.
    void captureNow()
    {
        capture->scheduleContentCapture(0);
        advance(0);
        settle();
    }

    RunningApplication application;
    Node text;
    Node frame;
    Node focus;
    FakeAccessibilityDesktop desktop;
    FakeHost host;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1'800'000'000);
    std::shared_ptr<ManualClock> uptime = std::make_shared<ManualClock>(1000);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    std::unique_ptr<FakeAccessibilityWorker> worker = std::make_unique<FakeAccessibilityWorker>(desktop);
    std::unique_ptr<SettledContentCapture> capture = std::make_unique<SettledContentCapture>(
        host, *worker, SettledContentCapture::Dependencies { clock, uptime, scheduler, DayCalendar(QStringLiteral("UTC")) });
};

// A window that stays in front: one event at the first read, then "Readable —
// unchanged" at most every 10 s, and a new paragraph gives a second event.
TEST_F(SettledContentCaptureTest, WindowInFrontIsReadOnceThenAgainEveryTenSecondsForNewText)
{
    Node page = visible(AccessibilityRole::documentWeb);
    page->documentAttributes.insert(QStringLiteral("DocURL"), QStringLiteral("https://example.org/notes?draft=1"));
    frame->children.push_back(page);

    const Instant started = clock->now();
    captureNow();
    ASSERT_EQ(host.events.size(), 1);
    const ActivityEvent& first = host.events[0];
    EXPECT_EQ(first.kind, ActivityKind::contentChanged);
    EXPECT_EQ(first.occurredAt, started);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.context.applicationID, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(first.context.windowTitle, QStringLiteral("Notes"));
    ASSERT_TRUE(first.context.source);
    EXPECT_EQ(first.context.source->location(), QStringLiteral("https://example.org/notes"));
    ASSERT_TRUE(first.content);
    EXPECT_TRUE(first.content->text.contains(QStringLiteral("First paragraph\nSecond one")));
    EXPECT_EQ(host.statuses(), QStringList { QStringLiteral("Captured") });
    EXPECT_EQ(host.diagnostics[0].characterCount, qint64(first.content->text.size()));

    // Refreshes within 10 s of the read schedule nothing.
    advance(5);
    capture->considerContentCapture(snapshot(), false);
    EXPECT_FALSE(capture->isScheduled());

    // From 10 s on the unchanged text is read again every 10 s: no event, and
    // "Readable — unchanged" published once per read here, as each is 10 s apart.
    for (int tick = 0; tick < 3; ++tick) {
        advance(5);
        capture->considerContentCapture(snapshot(), false);
        advance(0);
        settle();
    }
    EXPECT_EQ(host.events.size(), 1);
    EXPECT_EQ(host.statuses(), (QStringList { QStringLiteral("Captured"), QStringLiteral("Readable — unchanged"),
                                              QStringLiteral("Readable — unchanged") }));

    text->textValue = QStringLiteral("First paragraph\nSecond one\nA third paragraph with new words");
    advance(10);
    capture->considerContentCapture(snapshot(), false);
    advance(0);
    settle();
    ASSERT_EQ(host.events.size(), 2);
    EXPECT_TRUE(host.events[1].content->text.contains(QStringLiteral("A third paragraph with new words")));
    EXPECT_TRUE(host.events[1].content->text.contains(QStringLiteral("First paragraph")));
    frame->children.clear();
}

// Why a window is not read, in the order the reasons are tested.
TEST_F(SettledContentCaptureTest, SkipReasonsInOrder)
{
    struct Case {
        const char* name;
        std::function<void(AccessibilityContextSnapshot&, CapturePolicy&)> change;
        const char* reason;
    };
    const Case cases[] = {
        { "readable", [](AccessibilityContextSnapshot&, CapturePolicy&) {}, nullptr },
        { "content capture off",
          [](AccessibilityContextSnapshot& snapshot, CapturePolicy& policy) {
              policy.captureAppContent = false;
              snapshot.isSensitiveContext = true;
          },
          "Content capture off" },
        { "content excluded",
          [](AccessibilityContextSnapshot& snapshot, CapturePolicy& policy) {
              policy.contentExcludedApplicationIDs = { QStringLiteral("org.example.Editor") };
              snapshot.isSensitiveContext = true;
          },
          "Skipped — content excluded for this app" },
        { "password focused",
          [](AccessibilityContextSnapshot& snapshot, CapturePolicy&) {
              snapshot.isSensitiveContext = true;
              snapshot.focusIsKnown = false;
          },
          "Skipped — secure context" },
        { "unknown focus",
          [](AccessibilityContextSnapshot& snapshot, CapturePolicy&) {
              snapshot.focusIsKnown = false;
              snapshot.isLikelyPrivateBrowsing = true;
          },
          "Skipped — unknown focused element" },
        { "private window",
          [](AccessibilityContextSnapshot& snapshot, CapturePolicy&) {
              snapshot.isLikelyPrivateBrowsing = true;
              snapshot.window = nullptr;
          },
          "Skipped — private browsing window" },
        { "no window", [](AccessibilityContextSnapshot& snapshot, CapturePolicy&) { snapshot.window = nullptr; },
          "No accessible window" },
    };
    const CapturePolicy original = host.policyValue;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        AccessibilityContextSnapshot value = snapshot();
        host.policyValue = original;
        item.change(value, host.policyValue);
        const std::optional<QString> reason = capture->contentSkipReason(value);
        if (item.reason)
            EXPECT_EQ(reason, QString::fromUtf8(item.reason));
        else
            EXPECT_FALSE(reason);
    }
}

// A skip cancels the scheduled capture and is published at most once per 10 s;
// a change of result is published at once.
TEST_F(SettledContentCaptureTest, SkipCancelsAndRepeatsAreThrottled)
{
    capture->scheduleContentCapture(0);
    const quint64 generation = capture->generation();
    focus->roleRead = AccessibilityRead<AccessibilityRole>::of(AccessibilityRole::passwordText);
    for (int tick = 0; tick < 6; ++tick) {
        capture->considerContentCapture(snapshot(), false);
        advance(2);
    }
    EXPECT_GT(capture->generation(), generation);
    EXPECT_FALSE(capture->isScheduled());
    EXPECT_EQ(host.statuses(),
              (QStringList { QStringLiteral("Skipped — secure context"), QStringLiteral("Skipped — secure context") }));
    EXPECT_EQ(worker->jobsRun, 0) << "nothing was walked";

    host.policyValue.captureAppContent = false;
    capture->considerContentCapture(snapshot(), false);
    EXPECT_EQ(host.statuses().last(), QStringLiteral("Content capture off"));
    EXPECT_EQ(host.diagnostics.last().visitedNodes, 0);
}

// What changes while a walk runs makes its result go unused.
TEST_F(SettledContentCaptureTest, ChangesDuringTheWalkDiscardItsResult)
{
    struct Case {
        const char* name;
        std::function<void(SettledContentCaptureTest&)> change;
        int refreshes;
    };
    const Case cases[] = {
        { "switched to another window", [](SettledContentCaptureTest& t) {
              t.capture->invalidate();
              t.setFront(visible(AccessibilityRole::frame, QStringLiteral("Other")));
          }, 0 },
        { "policy changed", [](SettledContentCaptureTest& t) {
              t.host.policyValue.contentExcludedApplicationIDs = { QStringLiteral("org.other") };
          }, 0 },
        { "another process in front", [](SettledContentCaptureTest& t) { t.host.front->processID = 7; }, 0 },
        { "the window changed unnoticed", [](SettledContentCaptureTest& t) {
              t.setFront(visible(AccessibilityRole::frame, QStringLiteral("Other")));
          }, 1 },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        setFront(frame);
        host.events.clear();
        host.refreshes = 0;
        capture->reset();
        std::mutex mutex;
        std::condition_variable wake;
        bool reached = false;
        bool released = false;
        text->onRead = [&] {
            std::unique_lock lock(mutex);
            reached = true;
            wake.notify_all();
            wake.wait(lock, [&] { return released; });
        };
        capture->scheduleContentCapture(0);
        advance(0);
        ASSERT_TRUE(test::waitUntil([&] {
            std::lock_guard lock(mutex);
            return reached;
        }));
        item.change(*this);
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
        settle();
        text->onRead = nullptr;
        EXPECT_TRUE(host.events.isEmpty());
        EXPECT_EQ(host.refreshes, item.refreshes);
    }

    // The new window is read when its change has settled.
    Node other = visible(AccessibilityRole::frame, QStringLiteral("Other"));
    other->children = { visible(AccessibilityRole::staticText, QString(), QStringLiteral("Text of the other window")) };
    capture->invalidate();
    setFront(other);
    captureNow();
    ASSERT_EQ(host.events.size(), 1);
    EXPECT_EQ(host.events[0].content->text, QStringLiteral("Text of the other window"));
}

// Lost permission stops recording; an application whose tree was just
// switched on is read 1.5 s later.
TEST_F(SettledContentCaptureTest, PermissionAndSwitchedOnTrees)
{
    host.trusted = false;
    captureNow();
    EXPECT_EQ(host.permissionLost, 1);
    EXPECT_EQ(worker->jobsRun, 0);

    host.trusted = true;
    host.switchOn = true;
    capture->scheduleContentCapture(0);
    advance(0);
    ASSERT_TRUE(test::waitUntil([&] { return capture->isScheduled(); }));
    advance(1.4);
    settle();
    EXPECT_TRUE(host.events.isEmpty());
    advance(0.1);
    settle();
    EXPECT_EQ(host.events.size(), 1);
}

} // namespace
} // namespace zorvik
