#include "Fakes/FakeAccessibility.h"
#include "Fakes/FakePlatform.h"
#include "TestSupport.h"

#include "Recording/ElectronAccessibility.h"
#include "Recording/NativeActivityRecorder.h"
#include "Recording/RecorderError.h"
#include "Platform/ApplicationIdentity.h"

#include "ManualScheduler.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zorvik {
namespace {

using test::FakeAccessibilityDesktop;
using test::FakeAccessibilityElement;
using test::FakeAccessibilityWorker;
using Node = std::shared_ptr<FakeAccessibilityElement>;

constexpr qint64 mailPID = 41;
constexpr qint64 editorPID = 42;
constexpr qint64 vaultPID = 43;

/// Applications by process: mail, editor, an excluded password vault, and this process.
class FakeIdentity final : public ApplicationIdentity {
public:
    RunningApplication identify(const WindowInfo& window) const override
    {
        RunningApplication application;
        application.processID = window.processID.value_or(0);
        application.className = window.className;
        application.windowID = window.id;
        application.windowTitle = window.title;
        application.applicationID = window.className;
        application.localizedName = window.className;
        application.isCurrentProcess = application.processID == QCoreApplication::applicationPid();
        return application;
    }
};

struct Capture {
    bool capturing;
    std::optional<CaptureGapReason> reason;
    friend bool operator==(const Capture&, const Capture&) = default;
};

class NativeActivityRecorderTest : public ::testing::Test {
public:
    NativeActivityRecorderTest()
    {
        addProcess(mailPID);
        addProcess(editorPID);
        addProcess(vaultPID);
        NativeActivityRecorder::Dependencies dependencies;
        dependencies.windows = windows;
        dependencies.identity = std::make_shared<FakeIdentity>();
        dependencies.lifecycle = lifecycle;
        dependencies.trust = trust;
        dependencies.secureInput = secureInput;
        dependencies.worker = worker;
        dependencies.clock = clock;
        dependencies.uptime = uptime;
        dependencies.scheduler = scheduler;
        recorder = std::make_unique<NativeActivityRecorder>(policy(false), dependencies);
        recorder->setOnEvent([this](const ActivityEvent& event) { events.append(event); });
        recorder->setOnStatusChange([this](const QString& status) { statuses.append(status); });
        recorder->setOnCaptureChange([this](bool capturing, std::optional<CaptureGapReason> reason) {
            captures.append({ capturing, reason });
        });
        recorder->setOnContentStatus([this](const ContentCaptureDiagnostic& d) { diagnostics.append(d); });
    }

    ~NativeActivityRecorderTest() override { recorder.reset(); }

    static CapturePolicy policy(bool content, QSet<QString> excluded = { QStringLiteral("vault") })
    {
        return CapturePolicy(std::move(excluded), true, true, content, {});
    }

    void addProcess(qint64 pid)
    {
        FakeAccessibilityDesktop::Process process;
        process.application = test::fakeElement(AccessibilityRole::application);
        Node focus = test::fakeElement(AccessibilityRole::text);
        focus->stateValue.visible = true;
        focus->stateValue.showing = true;
        process.focused = AccessibilityRead<AccessibilityElementRef>::of(focus);
        Node frame = test::fakeElement(AccessibilityRole::frame);
        frame->stateValue.visible = true;
        frame->stateValue.showing = true;
        process.window = AccessibilityRead<AccessibilityElementRef>::of(frame);
        desktop.processes.insert(pid, process);
    }

    static WindowInfo window(qint64 pid, const QString& title)
    {
        WindowInfo info;
        info.id = quint32(pid * 10);
        info.processID = pid;
        info.className = pid == mailPID ? QStringLiteral("mail") : pid == editorPID ? QStringLiteral("editor")
                                                                                      : QStringLiteral("vault");
        info.title = title;
        return info;
    }

    /// Lets the asynchronous reads come back.
    void settleReads()
    {
        ASSERT_TRUE(test::waitUntil([this] { return !recorder->isReading(); }));
        QCoreApplication::processEvents();
    }

    void advance(double seconds)
    {
        // In small steps, so that reads scheduled meanwhile complete in order.
        const double step = 0.05;
        for (double done = 0; done < seconds - 1e-9; done += step) {
            const double now = std::min(step, seconds - done);
            uptime->advance(now);
            scheduler->advance(now);
            settleReads();
        }
    }

    void activate(qint64 pid, const QString& title)
    {
        windows->activate(window(pid, title));
        settleReads();
    }
    void retitle(const QString& title)
    {
        windows->retitle(title);
        settleReads();
    }

    QStringList eventSummary() const
    {
        QStringList result;
        for (const ActivityEvent& event : events)
            result.append(QStringLiteral("%1 %2 %3")
                              .arg(event.kind == ActivityKind::appActivated ? QStringLiteral("app") : QStringLiteral("window"),
                                   event.context.applicationID, event.context.windowTitle.value_or(QString())));
        return result;
    }

    FakeAccessibilityDesktop desktop;
    std::shared_ptr<FakeAccessibilityWorker> worker = std::make_shared<FakeAccessibilityWorker>(desktop);
    std::shared_ptr<test::FakeActiveWindowWatcher> windows = std::make_shared<test::FakeActiveWindowWatcher>();
    std::shared_ptr<test::FakeSessionLifecycle> lifecycle = std::make_shared<test::FakeSessionLifecycle>();
    std::shared_ptr<test::FakeAccessibilityTrust> trust = std::make_shared<test::FakeAccessibilityTrust>();
    std::shared_ptr<test::FakeSecureInput> secureInput = std::make_shared<test::FakeSecureInput>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1'800'000'000);
    std::shared_ptr<ManualClock> uptime = std::make_shared<ManualClock>(1000);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    std::unique_ptr<NativeActivityRecorder> recorder;
    QList<ActivityEvent> events;
    QStringList statuses;
    QList<Capture> captures;
    QList<ContentCaptureDiagnostic> diagnostics;
};

const QString kRunning = QStringLiteral("Recording on this computer — app and window changes");
const QString kPaused = QStringLiteral("Paused — no activity is being recorded");

TEST_F(NativeActivityRecorderTest, StartNeedsTrustAndStopReportsOnce)
{
    trust->trusted = false;
    EXPECT_THROW(recorder->start(), RecorderError);
    EXPECT_FALSE(recorder->isRunning());
    EXPECT_TRUE(captures.isEmpty());

    trust->trusted = true;
    recorder->start();
    recorder->start();
    EXPECT_TRUE(recorder->isRunning());
    EXPECT_EQ(captures, (QList<Capture> { { true, std::nullopt } }));
    EXPECT_EQ(statuses, (QStringList { kRunning }));

    recorder->stop(CaptureGapReason::paused);
    recorder->stop(CaptureGapReason::paused);
    EXPECT_FALSE(recorder->isRunning());
    EXPECT_EQ(captures, (QList<Capture> { { true, std::nullopt }, { false, CaptureGapReason::paused } }));
    EXPECT_EQ(statuses, (QStringList { kRunning, kPaused }));
}

TEST_F(NativeActivityRecorderTest, SwitchesAndTitleBurstsAreCoalesced)
{
    activate(mailPID, QStringLiteral("(3) Inbox"));
    recorder->start();
    settleReads();
    advance(2.1);
    EXPECT_EQ(eventSummary(), (QStringList { "app mail (3) Inbox" }));

    // An unread count is no change.
    retitle(QStringLiteral("(4) Inbox"));
    advance(3);
    EXPECT_EQ(events.size(), 1);

    // Away and back within the quiet time: the visit is released by the return.
    activate(editorPID, QStringLiteral("notes.txt"));
    advance(0.5);
    activate(mailPID, QStringLiteral("(4) Inbox"));
    EXPECT_EQ(eventSummary().mid(1), (QStringList { "app editor notes.txt" }));
    advance(2.1);
    EXPECT_EQ(eventSummary().mid(1), (QStringList { "app editor notes.txt", "app mail (4) Inbox" }));

    // Three titles within a second: one change, with the last title.
    for (const char* title : { "Draft 1", "Draft 2", "Draft 3" }) {
        retitle(QString::fromUtf8(title));
        advance(0.3);
    }
    EXPECT_EQ(events.size(), 3);
    advance(2.1);
    EXPECT_EQ(eventSummary().mid(3), (QStringList { "window mail Draft 3" }));
}

TEST_F(NativeActivityRecorderTest, ASwitchBehindASlowReadKeepsItsMoment)
{
    // A switch comes while the first read of the start is slow: each change
    // is recorded when it was noticed, not when the reads came back.
    activate(mailPID, QStringLiteral("Inbox"));
    const Instant started = clock->now();
    {
        std::unique_lock slowDesktop(worker->gate);
        recorder->start();
        clock->advance(1);
        uptime->advance(1);
        windows->activate(window(editorPID, QStringLiteral("notes.txt")));
        QCoreApplication::processEvents();
        clock->advance(4);
        uptime->advance(4);
    }
    settleReads();
    settleReads();
    advance(2.1);
    ASSERT_FALSE(events.isEmpty());
    const ActivityEvent& last = events.constLast();
    EXPECT_EQ(last.context.applicationID, QStringLiteral("editor"));
    EXPECT_DOUBLE_EQ(last.occurredAt, started + 1);
    for (const ActivityEvent& event : events)
        EXPECT_LT(event.occurredAt, started + 2) << event.context.applicationID.toStdString();
}

TEST_F(NativeActivityRecorderTest, SuspensionsFlushFirstAndListTheirReasons)
{
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    EXPECT_TRUE(events.isEmpty());

    lifecycle->suspend(SessionSuspension::sleep);
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox" })) << "the pending change goes out first";
    EXPECT_EQ(captures.last(), (Capture { false, CaptureGapReason::sleep }));
    EXPECT_EQ(statuses.last(), QStringLiteral("Suspended — sleep"));
    activate(editorPID, QStringLiteral("notes.txt"));
    advance(4.1);
    EXPECT_EQ(events.size(), 1);

    lifecycle->suspend(SessionSuspension::lockedSession);
    EXPECT_EQ(statuses.last(), QStringLiteral("Suspended — locked session, sleep"));
    lifecycle->resume(SessionSuspension::sleep);
    EXPECT_EQ(statuses.last(), QStringLiteral("Suspended — locked session"));
    EXPECT_FALSE(captures.last().capturing);
    lifecycle->resume(SessionSuspension::lockedSession);
    settleReads();
    EXPECT_EQ(captures.last(), (Capture { true, std::nullopt }));
    EXPECT_EQ(statuses.last(), kRunning);
    advance(2.1);
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox", "app editor notes.txt" }));
}

TEST_F(NativeActivityRecorderTest, StartedLockedWaitsForTheUnlock)
{
    lifecycle->current.insert(SessionSuspension::lockedSession);
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    EXPECT_TRUE(recorder->isRunning());
    EXPECT_TRUE(captures.isEmpty());
    EXPECT_EQ(statuses, (QStringList { "Suspended — locked session" }));

    // The unlock signal was missed: the reconcile notices.
    lifecycle->current.clear();
    advance(2.1);
    EXPECT_EQ(captures, (QList<Capture> { { true, std::nullopt } }));
    EXPECT_EQ(statuses.last(), kRunning);
    advance(2.1);
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox" }));
}

// Started while the display is dark, nothing is recorded until it wakes.
TEST_F(NativeActivityRecorderTest, StartedWithTheDisplayAsleepWaitsForItToWake)
{
    lifecycle->current.insert(SessionSuspension::displayAsleep);
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    advance(4.1);
    EXPECT_TRUE(recorder->isRunning());
    EXPECT_TRUE(captures.isEmpty());
    EXPECT_EQ(statuses, (QStringList { "Suspended — display asleep" }));
    EXPECT_TRUE(events.isEmpty());

    lifecycle->resume(SessionSuspension::displayAsleep);
    settleReads();
    EXPECT_EQ(captures, (QList<Capture> { { true, std::nullopt } }));
    EXPECT_EQ(statuses.last(), kRunning);
    advance(2.1);
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox" }));
}

TEST_F(NativeActivityRecorderTest, LostTrustStopsWithinOneReconcile)
{
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    trust->trusted = false;
    advance(2.05);
    EXPECT_FALSE(recorder->isRunning());
    EXPECT_EQ(captures.last(), (Capture { false, CaptureGapReason::permissionMissing }));
    EXPECT_EQ(statuses.mid(1), (QStringList { kPaused, "Recording stopped — Accessibility permission was removed" }));
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox" }));
}

TEST_F(NativeActivityRecorderTest, ExcludedAndOwnApplicationsAndMoments)
{
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    EXPECT_EQ(recorder->contextForMoment()->windowTitle, QStringLiteral("Inbox"));

    activate(vaultPID, QStringLiteral("Bank login"));
    EXPECT_EQ(statuses.last(), QStringLiteral("Recording — current application is excluded"));
    ASSERT_FALSE(diagnostics.isEmpty());
    EXPECT_EQ(diagnostics.last().applicationID, QStringLiteral("vault"));
    EXPECT_EQ(diagnostics.last().status, QStringLiteral("Skipped — excluded application"));
    EXPECT_FALSE(recorder->contextForMoment());
    advance(4.1);
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox" }));

    // The app's own panel in front keeps the context the user came from for 30 s.
    activate(mailPID, QStringLiteral("Inbox"));
    WindowInfo own = window(mailPID, QStringLiteral("Zorvik"));
    own.processID = QCoreApplication::applicationPid();
    windows->activate(own);
    settleReads();
    EXPECT_EQ(statuses.last(), QStringLiteral("Recording — Zorvik is excluded"));
    advance(29);
    ASSERT_TRUE(recorder->contextForMoment());
    EXPECT_EQ(recorder->contextForMoment()->applicationID, QStringLiteral("mail"));
    secureInput->active = true;
    EXPECT_FALSE(recorder->contextForMoment()) << "secure input forgets the outside context";
    secureInput->active = false;
    EXPECT_FALSE(recorder->contextForMoment());
    for (const ActivityEvent& event : events)
        EXPECT_NE(event.context.windowTitle, QStringLiteral("Bank login"));
}

// Every switch tells the password state which process is in front now, with
// when the window system was asked: a focus that came after that read stays.
TEST_F(NativeActivityRecorderTest, EachSwitchTellsThePasswordStateWhoIsInFrontAsOfItsRead)
{
    using Front = test::FakeSecureInput::Front;
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    secureInput->fronts.clear();

    std::vector<Front> expected;
    activate(editorPID, QStringLiteral("notes.txt"));
    expected.push_back({ editorPID, windows->readAt });
    windows->activate(std::nullopt);
    expected.push_back({ 0, windows->readAt });
    activate(mailPID, QStringLiteral("Inbox"));
    expected.push_back({ mailPID, windows->readAt });
    // A new title is no switch.
    retitle(QStringLiteral("Inbox (2)"));
    EXPECT_EQ(secureInput->fronts, expected);
}

// A window in front that cannot be seen (a program without an accessibility
// tree on Wayland) records nothing and names no program; the status says so
// once, and gives way as soon as a window is seen again.
TEST_F(NativeActivityRecorderTest, AnUnseenFrontRecordsNothingAndSaysSoOnce)
{
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    const QString unseen = QStringLiteral("Recording — the window in front shows no accessibility information");
    windows->frontUnseen = true;
    windows->activate(std::nullopt);
    settleReads();
    advance(6.1);
    EXPECT_EQ(statuses.count(unseen), 1);
    EXPECT_EQ(statuses.last(), unseen);
    EXPECT_FALSE(recorder->contextForMoment());

    windows->frontUnseen = false;
    activate(editorPID, QStringLiteral("Draft"));
    advance(4.1);
    EXPECT_NE(statuses.last(), unseen);
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox", "app editor Draft" }));

    // No window at all on X11 (the desktop clicked) is no such case.
    windows->activate(std::nullopt);
    advance(2.1);
    EXPECT_EQ(statuses.count(unseen), 1);
}

// Where the window system gives no title (Wayland), the title is the window
// element's name. A window that stops answering for it, or is going away, has
// not changed its title: nothing is recorded until it answers again or
// another window takes the front. A name that really is empty is a title.
TEST_F(NativeActivityRecorderTest, AWindowThatDoesNotTellItsTitleHasNotChangedIt)
{
    enum class Fault {
        nameFails,
        emptyNameOfDefunctWindow,
        emptyNameOfWindowThatLostTheFront,
        emptyNameWithoutStates,
        focusRoleFails,
        noWindowOfTheProcess,
        neitherFocusNorWindow,
        focusGoneFromTheActiveWindow,
        realEmptyName
    };
    struct Row {
        const char* name;
        Fault fault;
        QStringList recorded;
    };
    const Row rows[] = {
        { "name read fails", Fault::nameFails, {} },
        { "empty name of a defunct window", Fault::emptyNameOfDefunctWindow, {} },
        { "empty name of a window that lost the front", Fault::emptyNameOfWindowThatLostTheFront, {} },
        { "empty name, states unreadable", Fault::emptyNameWithoutStates, {} },
        { "role of the focus unreadable", Fault::focusRoleFails, {} },
        { "the process shows no window", Fault::noWindowOfTheProcess, {} },
        { "a closing process shows neither focus nor window", Fault::neitherFocusNorWindow, {} },
        { "a window losing the front has dropped its focus but is still active", Fault::focusGoneFromTheActiveWindow,
          {} },
        { "the name really is empty", Fault::realEmptyName, { "window mail " } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        events.clear();
        recorder->stop(CaptureGapReason::paused);
        addProcess(mailPID);
        addProcess(editorPID);
        auto frame = std::static_pointer_cast<FakeAccessibilityElement>(desktop.processes[mailPID].window.value());
        auto focus = std::static_pointer_cast<FakeAccessibilityElement>(desktop.processes[mailPID].focused.value());
        frame->nameRead = AccessibilityRead<QString>::of(QStringLiteral("Draft 3"));
        frame->stateValue.active = true; // the window in front
        WindowInfo mail = window(mailPID, QString());
        mail.title.reset();
        windows->activate(mail);
        recorder->start();
        settleReads();
        advance(2.1);
        ASSERT_EQ(eventSummary(), (QStringList { "app mail Draft 3" }));

        switch (row.fault) {
        case Fault::nameFails:
            frame->nameRead = AccessibilityRead<QString>::failed();
            break;
        case Fault::emptyNameOfDefunctWindow:
            frame->nameRead = AccessibilityRead<QString>::of(QString());
            frame->stateValue.defunct = true;
            break;
        case Fault::emptyNameOfWindowThatLostTheFront:
            frame->nameRead = AccessibilityRead<QString>::of(QString());
            frame->stateValue.active = false;
            break;
        case Fault::emptyNameWithoutStates:
            frame->nameRead = AccessibilityRead<QString>::of(QString());
            frame->statesFail = true;
            break;
        case Fault::focusRoleFails:
            focus->roleRead = AccessibilityRead<AccessibilityRole>::failed();
            break;
        case Fault::noWindowOfTheProcess:
            desktop.processes[mailPID].window = AccessibilityRead<AccessibilityElementRef>::absent();
            break;
        case Fault::neitherFocusNorWindow:
            desktop.processes[mailPID].window = AccessibilityRead<AccessibilityElementRef>::absent();
            desktop.processes[mailPID].focused = AccessibilityRead<AccessibilityElementRef>::absent();
            break;
        case Fault::focusGoneFromTheActiveWindow:
            desktop.processes[mailPID].focused = AccessibilityRead<AccessibilityElementRef>::absent();
            break;
        case Fault::realEmptyName:
            frame->nameRead = AccessibilityRead<QString>::of(QString());
            break;
        }
        // Reconciles read the window again meanwhile.
        advance(4.1);
        windows->activate(window(editorPID, QStringLiteral("notes.txt")));
        advance(2.1);
        EXPECT_EQ(eventSummary().mid(1), row.recorded + QStringList { "app editor notes.txt" });
    }
}

// A window come to the front whose first read tells nothing of it (the read
// runs past its time on a busy machine, or a read on the way fails) is read
// again and recorded once, with its title, as of when it came to the front;
// one that never answers is recorded without its title after a while.
TEST_F(NativeActivityRecorderTest, AWindowWhoseFirstReadTellsNothingIsReadAgainUntilItAnswers)
{
    enum class Silence { outlastsTheDeadline, nameFailsOnce, nameNeverReadable };
    const std::pair<const char*, Silence> rows[] = {
        { "its first read outlasts the deadline", Silence::outlastsTheDeadline },
        { "its name cannot be read at first", Silence::nameFailsOnce },
        { "its name never can", Silence::nameNeverReadable },
    };
    for (const auto& [name, silence] : rows) {
        SCOPED_TRACE(name);
        events.clear();
        recorder->stop(CaptureGapReason::paused);
        addProcess(mailPID);
        auto frame = std::static_pointer_cast<FakeAccessibilityElement>(desktop.processes[mailPID].window.value());
        auto focus = std::static_pointer_cast<FakeAccessibilityElement>(desktop.processes[mailPID].focused.value());
        frame->stateValue.active = true;
        WindowInfo mail = window(mailPID, QStringLiteral("Written while asleep"));
        auto slow = std::make_shared<std::atomic<bool>>(silence == Silence::outlastsTheDeadline);
        focus->onRead = [slow] {
            if (slow->exchange(false))
                std::this_thread::sleep_for(std::chrono::milliseconds(900));
        };
        if (silence != Silence::outlastsTheDeadline) {
            // The title is the window element's name (a Wayland window).
            mail.title.reset();
            frame->nameRead = AccessibilityRead<QString>::failed();
        }
        windows->activate(mail);
        const Instant seen = clock->now();
        recorder->start();
        settleReads();
        EXPECT_TRUE(events.isEmpty());
        if (silence == Silence::nameFailsOnce)
            frame->nameRead = AccessibilityRead<QString>::of(QStringLiteral("Written while asleep"));

        advance(3);
        if (silence == Silence::nameNeverReadable) {
            EXPECT_TRUE(events.isEmpty());
            advance(NativeActivityRecorder::unansweredPatience);
            EXPECT_EQ(eventSummary(), (QStringList { "app mail " }));
            continue;
        }
        ASSERT_EQ(eventSummary(), (QStringList { "app mail Written while asleep" }));
        EXPECT_DOUBLE_EQ(events[0].occurredAt, seen);
        advance(4.1);
        EXPECT_EQ(events.size(), 1);
    }
}

// A program that does not answer (stopped, or busy) while the window system
// still names its window tells nothing new: no blank window change while it is
// busy, and no second one with its old title when it answers again.
TEST_F(NativeActivityRecorderTest, ABusyProgramRecordsNothingUntilItAnswersAndNothingTwiceAfter)
{
    enum class Busy { readsFail, readOutlastsTheDeadline, answeredFromACache, emptyAnswers };
    const std::pair<const char*, Busy> rows[] = {
        { "its reads fail", Busy::readsFail },
        { "its read outlasts the deadline", Busy::readOutlastsTheDeadline },
        { "a cache answers for its window, its focus is not found", Busy::answeredFromACache },
        { "and its window's name comes back empty", Busy::emptyAnswers },
    };
    for (const auto& [name, busy] : rows) {
        SCOPED_TRACE(name);
        events.clear();
        recorder->stop(CaptureGapReason::paused);
        addProcess(mailPID);
        activate(mailPID, QStringLiteral("Inbox"));
        recorder->start();
        settleReads();
        advance(2.1);
        ASSERT_EQ(eventSummary(), (QStringList { "app mail Inbox" }));

        auto focus = std::static_pointer_cast<FakeAccessibilityElement>(desktop.processes[mailPID].focused.value());
        const FakeAccessibilityDesktop::Process answering = desktop.processes[mailPID];
        // Reads that outlast the deadline go on after it: the hook stays, the flag ends them.
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        focus->onRead = [stopped] {
            if (*stopped)
                std::this_thread::sleep_for(std::chrono::milliseconds(900));
        };
        auto frame = std::static_pointer_cast<FakeAccessibilityElement>(answering.window.value());
        if (busy == Busy::readsFail) {
            desktop.processes[mailPID].focused = AccessibilityRead<AccessibilityElementRef>::failed();
            desktop.processes[mailPID].window = AccessibilityRead<AccessibilityElementRef>::failed();
        } else if (busy == Busy::answeredFromACache || busy == Busy::emptyAnswers) {
            desktop.processes[mailPID].focused = AccessibilityRead<AccessibilityElementRef>::absent();
            frame->nameRead = busy == Busy::emptyAnswers ? AccessibilityRead<QString>::of(QString())
                                                         : AccessibilityRead<QString>::failed();
        } else {
            *stopped = true;
        }
        advance(4.1);
        *stopped = false;
        if (busy != Busy::readOutlastsTheDeadline) {
            desktop.processes[mailPID] = answering;
            frame->nameRead = AccessibilityRead<QString>::absent();
        }
        advance(4.1);
        EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox" }));

        // Once it answers, its changes are recorded as before.
        retitle(QStringLiteral("Draft"));
        advance(3);
        EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox", "window mail Draft" }));
    }
}

TEST_F(NativeActivityRecorderTest, ATitleThatIsOnlyReadAgainSettlesOnceARereadFindsItUnchanged)
{
    // The window system gives no title and nothing announces its changes: it
    // is the window element's name, read again by every reconcile.
    auto frame = std::static_pointer_cast<FakeAccessibilityElement>(desktop.processes[mailPID].window.value());
    frame->nameRead = AccessibilityRead<QString>::of(QStringLiteral("Budget sheet 1"));
    frame->stateValue.active = true;
    WindowInfo mail = window(mailPID, QString());
    mail.title.reset();
    windows->activate(mail);
    recorder->start();
    settleReads();
    advance(3.1);
    ASSERT_EQ(eventSummary(), (QStringList { "app mail Budget sheet 1" }));

    // Five titles over 1.8 s; the reconcile at 4 s reads one halfway.
    for (int sheet = 2; sheet <= 6; ++sheet) {
        frame->nameRead = AccessibilityRead<QString>::of(QStringLiteral("Budget sheet %1").arg(sheet));
        advance(0.45);
    }
    advance(0.6);
    // The read of the next reconcile, at 6 s, takes a while: the quiet period
    // of the change it read halfway ends meanwhile.
    uptime->advance(0.2);
    scheduler->advance(0.2);
    advance(6);
    EXPECT_EQ(eventSummary().mid(1), (QStringList { "window mail Budget sheet 6" }));

    // A single change is recorded once the next read has found it again.
    frame->nameRead = AccessibilityRead<QString>::of(QStringLiteral("Budget sheet 7"));
    advance(4.1);
    EXPECT_EQ(eventSummary().mid(2), (QStringList { "window mail Budget sheet 7" }));
}

TEST_F(NativeActivityRecorderTest, MomentContextExpiresAfterThirtySeconds)
{
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    WindowInfo own = window(mailPID, QStringLiteral("Zorvik"));
    own.processID = QCoreApplication::applicationPid();
    windows->activate(own);
    settleReads();
    advance(30.5);
    EXPECT_FALSE(recorder->contextForMoment());
}

TEST_F(NativeActivityRecorderTest, PolicyChangeReleasesThePendingChangeAndRereads)
{
    activate(mailPID, QStringLiteral("Inbox"));
    recorder->start();
    settleReads();
    recorder->setPolicy(policy(false));
    EXPECT_TRUE(events.isEmpty()) << "an equal policy does nothing";

    recorder->setPolicy(policy(true));
    settleReads();
    EXPECT_EQ(eventSummary(), (QStringList { "app mail Inbox" }));
    EXPECT_EQ(statuses.last(), QStringLiteral("Recording on this computer — app, window and content snapshots"));

    // Excluding the application in front takes it out of the record at once.
    recorder->setPolicy(policy(true, { QStringLiteral("mail") }));
    settleReads();
    EXPECT_EQ(statuses.last(), QStringLiteral("Recording — current application is excluded"));
    const qsizetype recorded = events.size();
    advance(4.1);
    EXPECT_EQ(events.size(), recorded);
}

/// A process table and screen-reader hint for the Electron switch.
class FakeElectronPlatform final : public ElectronAccessibility::Platform {
public:
    QHash<qint64, QString> programs;
    QSet<QString> files;
    std::optional<bool> hint = false;
    QList<bool> writes;

    std::optional<QString> executable(qint64 pid) const override
    {
        return programs.contains(pid) ? std::optional<QString>(programs.value(pid)) : std::nullopt;
    }
    bool exists(const QString& path) const override
    {
        ++lookups;
        return files.contains(path);
    }
    std::optional<bool> screenReaderEnabled() const override { return hint; }
    void setScreenReaderEnabled(bool enabled) override
    {
        writes.append(enabled);
        hint = enabled;
    }
    bool hintLeftRaised() const override { return mark; }
    void rememberHintRaised(bool raised) override { mark = raised; }
    bool screenReaderRunning() const override { return screenReader; }
    mutable int lookups = 0;
    bool mark = false;
    bool screenReader = false;
};

TEST(ElectronAccessibility, AsksChromiumProgramsOnceAndLowersOnlyItsOwnHint)
{
    auto platform = std::make_shared<FakeElectronPlatform>();
    platform->programs = { { 1, "/usr/bin/gedit" }, { 2, "/opt/Chat/chat" }, { 3, "/opt/Chat/chat" } };
    platform->files = { "/opt/Chat/resources/app.asar" };
    ElectronAccessibility electron(platform);
    auto app = [](qint64 pid) {
        RunningApplication application;
        application.processID = pid;
        return application;
    };

    EXPECT_FALSE(electron.enableIfNeeded(app(1)));
    const int lookups = platform->lookups;
    EXPECT_FALSE(electron.enableIfNeeded(app(1)));
    EXPECT_EQ(platform->lookups, lookups) << "the answer is cached by program";
    EXPECT_FALSE(electron.enableIfNeeded(app(9))) << "a process without a program is never Electron";

    EXPECT_TRUE(electron.enableIfNeeded(app(2)));
    EXPECT_FALSE(electron.enableIfNeeded(app(2)));
    EXPECT_TRUE(electron.enableIfNeeded(app(3)));
    EXPECT_EQ(platform->writes, (QList<bool> { true }));
    electron.restoreAll();
    EXPECT_TRUE(electron.asked().isEmpty());
    EXPECT_EQ(platform->writes, (QList<bool> { true, false }));

    EXPECT_FALSE(platform->mark) << "a lowered hint leaves no mark";

    // A screen reader raised the hint: nothing is asked, nothing is lowered.
    platform->hint = true;
    platform->writes.clear();
    EXPECT_FALSE(electron.enableIfNeeded(app(2)));
    electron.restoreAll();
    EXPECT_TRUE(platform->writes.isEmpty());
    EXPECT_EQ(platform->hint, true);
}

// A copy killed while its hint was up: the next start lowers it, unless it is
// down already or a screen reader has come to need it.
TEST(ElectronAccessibility, TheNextStartLowersTheHintAKilledCopyLeftRaised)
{
    struct Row {
        const char* name;
        bool screenReader;
        std::optional<bool> hint;
        QList<bool> writes;
    };
    const Row rows[] = {
        { "left up: lowered", false, true, { false } },
        { "a screen reader runs now: left up", true, true, {} },
        { "lowered meanwhile: left alone", false, false, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto platform = std::make_shared<FakeElectronPlatform>();
        platform->programs = { { 2, "/opt/Chat/chat" } };
        platform->files = { "/opt/Chat/resources/app.asar" };
        {
            ElectronAccessibility killed(platform);
            RunningApplication chat;
            chat.processID = 2;
            ASSERT_TRUE(killed.enableIfNeeded(chat));
            ASSERT_TRUE(platform->mark) << "the raised hint is remembered";
            // Killed: restoreAll() never runs.
        }
        platform->hint = row.hint;
        platform->screenReader = row.screenReader;
        platform->writes.clear();
        ElectronAccessibility next(platform);
        EXPECT_EQ(platform->writes, row.writes);
        EXPECT_FALSE(platform->mark);
    }
}

} // namespace
} // namespace zorvik
