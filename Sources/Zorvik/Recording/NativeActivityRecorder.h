#pragma once

#include "Recording/ActivityRecording.h"
#include "Recording/ElectronAccessibility.h"
#include "Recording/SettledContentCapture.h"

#include "CancellationToken.h"
#include "Clock.h"
#include "ContextChangeCoalescer.h"
#include "DayCalendar.h"
#include "Scheduler.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

namespace zorvik {

class AccessibilityTrust;
class AccessibilityWorker;
class ActiveWindowWatcher;
class ApplicationIdentity;
class SecureInput;
class SessionLifecycle;

/// The desktop recorder: follows the window in front and its focus, reads
/// the focused context through the accessibility thread, merges rapid
/// switches, and hands every sanitised event to the controller. Suspends
/// itself while the machine sleeps, the screen is locked or another session
/// has the console, and stops itself when accessibility is switched off.
/// Also hosts the settled content capture of the front window. Main thread only.
class NativeActivityRecorder final : public QObject, public ActivityRecording {
    Q_OBJECT
public:
    /// The desktop the recorder watches. The window watcher, identity,
    /// lifecycle, trust and worker are required.
    struct Dependencies {
        std::shared_ptr<ActiveWindowWatcher> windows;
        std::shared_ptr<ApplicationIdentity> identity;
        std::shared_ptr<SessionLifecycle> lifecycle;
        std::shared_ptr<AccessibilityTrust> trust;
        /// Asked when the cached trust says no (the bus may not have answered yet).
        std::function<bool()> trustProbe;
        std::shared_ptr<SecureInput> secureInput;
        std::shared_ptr<AccessibilityWorker> worker;
        std::shared_ptr<ElectronAccessibility::Platform> electron;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Clock> uptime;
        std::shared_ptr<Scheduler> scheduler;
        std::optional<DayCalendar> calendar;

        /// The X11 and AT-SPI desktop of this session.
        static Dependencies desktop();
    };

    /// Seconds between two reconciles while running.
    static constexpr double reconcileInterval = 2.0;
    /// Quiet time after an accessibility or title notification before the refresh.
    static constexpr double accessibilityDebounce = 0.12;
    /// How old the context the user came from may be to be attached to a moment.
    static constexpr double momentContextAge = 30;
    /// A window come to the front whose reads tell nothing of it (they time
    /// out, or fail on the way) is read again this many seconds apart…
    static constexpr double unansweredRetryDelay = 0.25;
    /// …for this long from when it came to the front; then it is recorded
    /// without its title, as one that has none.
    static constexpr double unansweredPatience = 6;

    NativeActivityRecorder(const CapturePolicy& policy, Dependencies dependencies, QObject* parent = nullptr);
    ~NativeActivityRecorder() override;

    // ActivityRecording
    void setOnEvent(EventCallback callback) override { m_onEvent = std::move(callback); }
    void setOnCaptureChange(CaptureChangeCallback callback) override { m_onCaptureChange = std::move(callback); }
    void setOnStatusChange(StatusCallback callback) override { m_onStatusChange = std::move(callback); }
    void setOnContentStatus(ContentStatusCallback callback) override { m_onContentStatus = std::move(callback); }
    void setOnTrustChange(TrustChangeCallback callback) override { m_onTrustChange = std::move(callback); }
    void setReadsElectronApps(bool reads) override { m_readsElectronApps = reads; }
    CapturePolicy policy() const override { return m_policy; }
    void setPolicy(const CapturePolicy& policy) override;
    bool isAccessibilityTrusted() const override;
    void start() override;
    void stop(CaptureGapReason reason) override;
    /// Started and not stopped, suspended or not.
    bool isRunning() const override { return m_isRunning; }
    std::optional<ActivityContext> contextForMoment() override;

    /// Started and nothing suspends it.
    bool isRecording() const { return m_isRunning && m_suspensionReasons.isEmpty(); }
    bool isCapturing() const { return m_capturing; }
    QSet<QString> suspensionReasons() const { return m_suspensionReasons; }
    std::optional<QString> lastStatus() const { return m_lastStatus; }
    /// The status while running and not suspended.
    QString runningStatus() const;
    /// The gap a suspension reason reports.
    static CaptureGapReason gapReason(const QString& suspension);

    /// The session is not locked.
    bool isProtectedDataAvailable() const;
    /// The application of the active window, if any.
    std::optional<RunningApplication> frontmostApplication() const;
    /// Reads the front context again (at once, without the debounce).
    void refreshContext();
    const SettledContentCapture& contentCapture() const { return *m_content; }
    /// A snapshot of the front context is being read.
    bool isReading() const { return m_snapshotInFlight; }

private:
    class ContentHost;
    friend class ContentHost;

    void accessibilityPermissionLost();
    bool switchOnAccessibility(const RunningApplication& application);
    void diagnosticPublished(const ContentCaptureDiagnostic& diagnostic);
    void reconcile();
    void scheduleReconcile();
    void receiveAccessibilityChange();
    void observeLifecycle();
    void suspend(const QString& reason);
    void resume(const QString& reason);
    /// When a refresh was asked for: the instant a change it finds took place.
    struct RefreshMoment {
        Instant at;
        double uptime;
    };
    void applySnapshot(quint64 generation, const RunningApplication& application,
                       const std::optional<AccessibilityContextSnapshot>& snapshot, RefreshMoment moment);
    void readUnansweredAgain();
    /// Reads the context again after `delay` seconds, unless the generation moves on.
    void scheduleRefresh(double delay);
    void refreshExcluded(const RunningApplication& application);
    bool updateObservedWindow(const AccessibilityElementRef& window);
    void invalidateContext(bool clearRecent);
    void cancelContentWork();
    void flushContextChange();
    void scheduleContextSettle();
    void settleContextChange();
    void finishSettle();
    void emit(const ActivityEvent& event);
    void updateCapturing(std::optional<CaptureGapReason> reason);
    void reportStatus();
    void report(const QString& status);
    bool isTrusted() const { return isAccessibilityTrusted(); }

    CapturePolicy m_policy;
    Dependencies m_dependencies;
    EventCallback m_onEvent;
    StatusCallback m_onStatusChange;
    ContentStatusCallback m_onContentStatus;
    TrustChangeCallback m_onTrustChange;
    CaptureChangeCallback m_onCaptureChange;
    bool m_readsElectronApps = false;

    bool m_isRunning = false;
    QList<QMetaObject::Connection> m_connections;
    std::optional<CancellationToken> m_reconcileTask;
    std::optional<CancellationToken> m_refreshTask;
    std::optional<CancellationToken> m_settleTask;
    quint64 m_generation = 0;
    std::optional<qint64> m_currentPID;
    /// The process changed and no snapshot of the new one was applied yet.
    bool m_processChanged = false;
    /// When the process in front was first asked for, while none of its reads
    /// has told anything of its window yet.
    std::optional<RefreshMoment> m_unansweredSince;
    std::optional<ActivityContext> m_currentContext;
    bool m_currentContextIsSuppressed = false;
    AccessibilityElementRef m_observedWindow;
    struct RecentContext {
        ActivityContext context;
        double uptime;
    };
    std::optional<RecentContext> m_recentExternal;
    QSet<QString> m_suspensionReasons;
    std::optional<QString> m_lastStatus;
    bool m_snapshotInFlight = false;
    bool m_refreshAgain = false;
    /// When the refresh held back by the read in flight was first asked for.
    std::optional<RefreshMoment> m_refreshAgainMoment;
    /// The pending change was observed in a title that is re-read, not announced.
    bool m_titleIsPolled = false;
    /// The settle is due and waits for a read to confirm the pending change.
    bool m_settleAwaitsRead = false;
    ContextChangeCoalescer m_contextChanges;
    bool m_capturing = false;
    ElectronAccessibility m_electronAccessibility;
    std::unique_ptr<ContentHost> m_contentHost;
    std::unique_ptr<SettledContentCapture> m_content;
};

} // namespace zorvik
