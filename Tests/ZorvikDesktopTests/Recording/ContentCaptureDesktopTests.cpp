#include "ActivityStoreTestSupport.h"
#include "DesktopSession.h"
#include "TestSupport.h"
#include "TestWindow.h"

#include "Platform/AccessibilityContentReader.h"
#include "Platform/AccessibilityContextReader.h"
#include "Recording/ActivityService.h"
#include "Recording/SettledContentCapture.h"
#include "Platform/Linux/AtspiThread.h"
#include "Platform/Linux/DesktopApplicationIdentity.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

#include "DiagnosticLog.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <csignal>

namespace zorvik::test {
namespace {

const QString knownToken = QStringLiteral("ZORVIK-TEST-TEXT");
const QString passwordText = QStringLiteral("hunter2-zorvik-secret");

CapturePolicy everything()
{
    return CapturePolicy({}, true, true, true, {});
}

bool activeIs(const XcbActiveWindowWatcher& watcher, qint64 pid)
{
    return waitUntil([&] {
        const std::optional<WindowInfo> active = watcher.activeWindow();
        return active && active->processID == pid;
    }, 10000);
}

std::optional<AccessibilityContextSnapshot> snapshotOf(const RunningApplication& application)
{
    QObject receiver;
    std::optional<std::optional<AccessibilityContextSnapshot>> answer;
    AccessibilityContextReader::requestSnapshot(AtspiThread::shared(), application, everything(), &receiver,
                                                [&](std::optional<AccessibilityContextSnapshot> snapshot) {
                                                    answer = snapshot;
                                                });
    waitUntil([&] { return answer.has_value(); }, 5000);
    return answer ? *answer : std::nullopt;
}

std::optional<AccessibilityContentResult> walkOf(const AccessibilityElementRef& window)
{
    QObject receiver;
    std::optional<std::optional<AccessibilityContentResult>> answer;
    AtspiThread::shared().run<AccessibilityContentResult>(
        SettledContentCapture::walkTimeout(), &receiver,
        [window](AccessibilityJob& job) {
            AccessibilityContentReader::Capture capture(nullptr, AccessibilityContentReader::Limits::automatic(),
                                                        job.desktop());
            return capture.run(window);
        },
        [&](std::optional<AccessibilityContentResult> result) { answer = result; });
    waitUntil([&] { return answer.has_value(); }, 5000);
    return answer ? *answer : std::nullopt;
}

/// The recorder's part around the settled capture, on the real platform: it
/// follows the active window every 2 s, feeds every snapshot to the capture,
/// asks for a capture 2 s after a change and hands the events to the
/// recording controller.
class RecorderRig final : public ActivityRecording, public SettledContentCapture::Host {
public:
    explicit RecorderRig(const CapturePolicy& policy)
        : m_policy(policy)
        , m_capture(*this, AtspiThread::shared())
    {
        m_reconcile.setInterval(2000);
        QObject::connect(&m_reconcile, &QTimer::timeout, [this] { refresh(); });
        m_settle.setSingleShot(true);
        m_settle.setInterval(2000);
        QObject::connect(&m_settle, &QTimer::timeout, [this] {
            if (!m_capture.isScheduled())
                m_capture.scheduleContentCapture(0);
        });
    }

    // ActivityRecording
    void setOnEvent(EventCallback callback) override { m_onEvent = std::move(callback); }
    void setOnCaptureChange(CaptureChangeCallback callback) override { m_onCaptureChange = std::move(callback); }
    void setOnStatusChange(StatusCallback) override {}
    void setOnContentStatus(ContentStatusCallback callback) override { m_onContentStatus = std::move(callback); }
    void setReadsElectronApps(bool) override {}
    CapturePolicy policy() const override { return m_policy; }
    void setPolicy(const CapturePolicy& policy) override { m_policy = policy; }
    bool isAccessibilityTrusted() const override { return true; }
    void start() override
    {
        if (m_running)
            return;
        m_running = true;
        if (m_onCaptureChange)
            m_onCaptureChange(true, std::nullopt);
        m_reconcile.start();
        refresh();
    }
    void stop(CaptureGapReason reason) override
    {
        if (!m_running)
            return;
        m_running = false;
        m_reconcile.stop();
        m_settle.stop();
        m_capture.invalidate();
        m_capture.reset();
        if (m_onCaptureChange)
            m_onCaptureChange(false, reason);
    }
    bool isRunning() const override { return m_running; }
    std::optional<ActivityContext> contextForMoment() override { return std::nullopt; }

    // SettledContentCapture::Host
    bool isProtectedDataAvailable() const override { return true; }
    void accessibilityPermissionLost() override { stop(CaptureGapReason::permissionMissing); }
    std::optional<RunningApplication> frontmostApplication() const override { return front(); }
    std::optional<qint64> currentProcessID() const override { return m_pid; }
    std::optional<ActivityContext> currentContext() const override { return m_context; }
    AccessibilityElementRef observedWindow() const override { return m_window; }
    bool hasPendingContextChange() const override { return m_settle.isActive(); }
    void refreshContext() override { refresh(); }
    const CapturePolicy& capturePolicy() const override { return m_policy; }
    void emitEvent(const ActivityEvent& event) override
    {
        if (const std::optional<ActivityEvent> sanitized = m_policy.sanitized(event); sanitized && m_onEvent)
            m_onEvent(*sanitized);
    }
    void diagnosticPublished(const ContentCaptureDiagnostic& diagnostic) override
    {
        statuses.append(diagnostic.status);
        if (m_onContentStatus)
            m_onContentStatus(diagnostic);
    }

    /// Starts watching the active window (from the main thread, once the recorder exists).
    void watch(XcbActiveWindowWatcher* watcher) { m_watcher = watcher; }

    QStringList statuses;

private:
    std::optional<RunningApplication> front() const
    {
        if (!m_watcher)
            return std::nullopt;
        const std::optional<WindowInfo> active = m_watcher->activeWindow();
        if (!active)
            return std::nullopt;
        return m_identity.identify(*active);
    }

    void refresh()
    {
        const std::optional<RunningApplication> application = front();
        if (!m_running || !application)
            return;
        QPointer<QObject> guard(&m_receiver);
        AccessibilityContextReader::requestSnapshot(
            AtspiThread::shared(), *application, m_policy, &m_receiver,
            [this, pid = application->processID](std::optional<AccessibilityContextSnapshot> snapshot) {
                if (m_running && snapshot)
                    observe(pid, *snapshot);
            });
    }

    void observe(qint64 pid, const AccessibilityContextSnapshot& snapshot)
    {
        const bool windowChanged = !(m_window && snapshot.window && m_window->isSame(*snapshot.window))
            && !(!m_window && !snapshot.window);
        const bool changed = m_pid != pid || windowChanged || !m_context
            || !m_context->matchesIgnoringTitleStatus(snapshot.context);
        if (changed) {
            m_capture.invalidate();
            m_pid = pid;
            m_window = snapshot.window;
            m_settle.start();
        }
        m_context = snapshot.context;
        m_capture.considerContentCapture(snapshot, changed);
    }

    CapturePolicy m_policy;
    XcbActiveWindowWatcher* m_watcher = nullptr;
    DesktopApplicationIdentity m_identity;
    QObject m_receiver;
    SettledContentCapture m_capture;
    QTimer m_reconcile;
    QTimer m_settle;
    bool m_running = false;
    std::optional<qint64> m_pid;
    std::optional<ActivityContext> m_context;
    AccessibilityElementRef m_window;
    EventCallback m_onEvent;
    CaptureChangeCallback m_onCaptureChange;
    ContentStatusCallback m_onContentStatus;
};

// The Qt and GTK windows' known text comes back whole, the password field's never.
TEST(ContentCaptureDesktop, WalksOfQtAndGtkWindowsGiveTheirTextButNeverThePassword)
{
    ZORVIK_REQUIRE_DESKTOP();
    AtspiThread::shared();
    for (const TestWindow::Toolkit toolkit : { TestWindow::Toolkit::qt, TestWindow::Toolkit::gtk }) {
        SCOPED_TRACE(toolkit == TestWindow::Toolkit::qt ? "Qt" : "GTK");
        TestWindow window(toolkit);
        ASSERT_TRUE(window.start()) << window.errorString().toStdString();
        XcbActiveWindowWatcher watcher;
        ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
        ASSERT_TRUE(activeIs(watcher, window.processId()));
        const RunningApplication application = DesktopApplicationIdentity().identify(*watcher.activeWindow());
        std::optional<AccessibilityContextSnapshot> snapshot;
        ASSERT_TRUE(waitUntil([&] {
            snapshot = snapshotOf(application);
            return snapshot && snapshot->focusIsKnown && snapshot->window;
        }, 10000));
        // A toolkit may expose an entry's text a moment after the window shows it: walk
        // again until the line edit's text is there (each walk must still be whole).
        std::optional<AccessibilityContentResult> result;
        waitUntil([&] {
            result = walkOf(snapshot->window);
            return result && result->snapshot && result->snapshot->text.contains(QStringLiteral("Plain line edit"));
        }, 10000);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, QStringLiteral("Captured"));
        ASSERT_TRUE(result->snapshot);
        const QString text = result->snapshot->text;
        EXPECT_TRUE(text.contains(QStringLiteral("First line of the test window\nSecond line with the token ")
                                  + knownToken + QStringLiteral("\nThird line")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Plain line edit")));
        EXPECT_FALSE(text.contains(passwordText));
        EXPECT_GT(result->visitedNodes, 3);
    }
}

// A client that stops answering mid-walk: the walk ends within its budget and
// says it could not read, and the main thread never waits for it.
TEST(ContentCaptureDesktop, StoppedClientEndsTheWalkWithinItsBudget)
{
    ZORVIK_REQUIRE_DESKTOP();
    AtspiThread::shared();
    TestWindow window(TestWindow::Toolkit::qt, { QStringLiteral("--class"), QStringLiteral("ZorvikStoppedWalk") });
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    XcbActiveWindowWatcher watcher;
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
    ASSERT_TRUE(activeIs(watcher, window.processId()));
    const RunningApplication application = DesktopApplicationIdentity().identify(*watcher.activeWindow());
    std::optional<AccessibilityContextSnapshot> snapshot;
    ASSERT_TRUE(waitUntil([&] {
        snapshot = snapshotOf(application);
        return snapshot && snapshot->focusIsKnown && snapshot->window;
    }, 10000));
    ASSERT_TRUE(walkOf(snapshot->window));

    ::kill(pid_t(window.processId()), SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(5);
    const std::optional<AccessibilityContentResult> result = walkOf(snapshot->window);
    const qint64 took = clock.elapsed();
    ::kill(pid_t(window.processId()), SIGCONT);

    ASSERT_TRUE(result);
    const AccessibilityContentReader::Limits& limits = AccessibilityContentReader::Limits::automatic();
    EXPECT_LE(took, qint64((limits.timeBudget + limits.messagingTimeout) * 1000) + 300);
    EXPECT_TRUE(result->truncated) << result->status.toStdString() << " " << result->visitedNodes << " " << took;
    EXPECT_NE(result->status, QStringLiteral("Captured"));
    EXPECT_FALSE(result->snapshot && result->snapshot->text.contains(passwordText));
    EXPECT_LT(longestGap, 100) << "the main thread waited for the stopped client";
}

class SettledCaptureDesktop : public ::testing::Test {
protected:
    SettledCaptureDesktop() { QDir().mkpath(home.path() + QStringLiteral("/log")); }

    void makeService()
    {
        ActivityService::Dependencies dependencies;
        dependencies.makeRecorder = [this](const CapturePolicy& policy) {
            auto rig = std::make_unique<RecorderRig>(policy);
            recorder = rig.get();
            return rig;
        };
        service = std::make_unique<ActivityService>(false, defaults, QUrl::fromLocalFile(databasePath()), log, true,
                                                    dependencies);
        ASSERT_TRUE(waitUntil([this] { return service->store() != nullptr; }, 10000));
        recorder->watch(&watcher);
        service->enable();
        ASSERT_TRUE(recorder->isRunning());
    }

    QString databasePath() const { return home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite"); }

    /// The stored content events, oldest first.
    QStringList contentRows()
    {
        service->drainWrites();
        QCoreApplication::processEvents();
        QStringList texts;
        const QString count
            = RawDatabase(databasePath()).scalar("SELECT count(*) FROM activity_events WHERE kind = 'content_changed'");
        for (int row = 0; row < count.toInt(); ++row) {
            const QByteArray sql = QByteArrayLiteral("SELECT payload FROM activity_events WHERE kind = 'content_changed' "
                                                     "ORDER BY occurred_at LIMIT 1 OFFSET ")
                + QByteArray::number(row);
            texts.append(RawDatabase(databasePath()).scalar(sql.constData()));
        }
        return texts;
    }

    TemporaryHome home;
    UserDefaults defaults { home.path() + QStringLiteral("/.config/app.zorvik.mac.conf") };
    DiagnosticLog log { home.path() + QStringLiteral("/log"), DiagnosticLog::kDefaultMaxFileBytes,
                        DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, nullptr,
                        Clock::system() };
    XcbActiveWindowWatcher watcher;
    RecorderRig* recorder = nullptr;
    std::unique_ptr<ActivityService> service;
};

// A window kept in front gives one stored row with its text and title (a
// private key in it stored scrubbed); a new paragraph gives a second row; a
// focused password field gives the secure-context status and no row.
TEST_F(SettledCaptureDesktop, WindowInFrontIsStoredOnceThenOnNewTextButNotWhilePasswordFocused)
{
    ZORVIK_REQUIRE_DESKTOP();
    AtspiThread::shared();
    const QString key = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\\n"
                                       "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\\n"
                                       "QyNTUxOQAAACDm6f0kz3uX2a8YpQn4Vv1bW0sTnE5cH7r9LgM2xJ6ZAAAAoF5uLr1ebi69\\n"
                                       "-----END OPENSSH PRIVATE KEY-----");
    TestWindow window(TestWindow::Toolkit::qt,
                      { QStringLiteral("--class"), QStringLiteral("ZorvikContentWindow"), QStringLiteral("--title"),
                        QStringLiteral("Deploy notes"), QStringLiteral("--text"),
                        QStringLiteral("Notes with the token ") + knownToken + QStringLiteral("\\n") + key });
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
    ASSERT_TRUE(activeIs(watcher, window.processId()));
    makeService();

    spin(15000);
    QStringList rows = contentRows();
    ASSERT_EQ(rows.size(), 1) << recorder->statuses.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(rows[0].contains(knownToken));
    EXPECT_TRUE(rows[0].contains(QStringLiteral("Deploy notes")));
    EXPECT_TRUE(rows[0].contains(QStringLiteral("[REDACTED:")));
    EXPECT_FALSE(rows[0].contains(QStringLiteral("b3BlbnNzaC1rZXktdjEAAAAABG5vbmU")));
    EXPECT_FALSE(rows[0].contains(passwordText));
    // Read again about 10 s after the first read, the unchanged text adds nothing.
    EXPECT_TRUE(waitUntil([&] { return recorder->statuses.contains(QStringLiteral("Readable — unchanged")); }, 6000));
    EXPECT_EQ(contentRows().size(), 1);

    ASSERT_TRUE(window.command(QStringLiteral("append A new paragraph about the release schedule")));
    EXPECT_TRUE(waitUntil([&] { return contentRows().size() == 2; }, 13000));
    rows = contentRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].contains(QStringLiteral("A new paragraph about the release schedule")));

    ASSERT_TRUE(window.command(QStringLiteral("focus password")));
    EXPECT_TRUE(waitUntil([&] { return recorder->statuses.contains(QStringLiteral("Skipped — secure context")); }, 10000));
    ASSERT_TRUE(window.command(QStringLiteral("append Typed while the password field had the focus")));
    spin(12000);
    EXPECT_EQ(contentRows().size(), 2);
    for (const QString& row : contentRows())
        EXPECT_FALSE(row.contains(passwordText));
    service->shutdown();
}

} // namespace
} // namespace zorvik::test
