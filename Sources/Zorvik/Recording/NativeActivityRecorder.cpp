#include "Recording/NativeActivityRecorder.h"

#include "Platform/AccessibilityContextReader.h"
#include "Recording/RecorderError.h"
#include "L10n.h"
#include "Platform/AccessibilityTrust.h"
#include "Platform/AccessibilityWorker.h"
#include "Platform/ActiveWindowWatcher.h"
#include "Platform/ApplicationIdentity.h"
#include "Platform/SecureInput.h"
#include "Platform/SessionLifecycle.h"
#include "UptimeClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace zorvik {

namespace {

void requireMainThread()
{
    // Calling the recorder from another thread is a programming error.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("NativeActivityRecorder used off the main thread");
}

// The suspension reasons as they are shown.
const char* const kSuspensionTexts[] = {
    QT_TRANSLATE_NOOP("zorvik::L10n", "sleep"),
    QT_TRANSLATE_NOOP("zorvik::L10n", "display asleep"),
    QT_TRANSLATE_NOOP("zorvik::L10n", "locked session"),
    QT_TRANSLATE_NOOP("zorvik::L10n", "inactive session"),
};

const QString kLockedSession = QStringLiteral("locked session");

} // namespace

/// The content capture's view of the recorder.
class NativeActivityRecorder::ContentHost final : public SettledContentCapture::Host {
public:
    explicit ContentHost(NativeActivityRecorder& recorder) : m_recorder(recorder) {}

    bool isRunning() const override { return m_recorder.isRecording(); }
    bool isProtectedDataAvailable() const override { return m_recorder.isProtectedDataAvailable(); }
    bool isAccessibilityTrusted() const override { return m_recorder.isAccessibilityTrusted(); }
    void accessibilityPermissionLost() override { m_recorder.accessibilityPermissionLost(); }
    std::optional<RunningApplication> frontmostApplication() const override
    {
        return m_recorder.frontmostApplication();
    }
    std::optional<qint64> currentProcessID() const override { return m_recorder.m_currentPID; }
    std::optional<ActivityContext> currentContext() const override { return m_recorder.m_currentContext; }
    AccessibilityElementRef observedWindow() const override { return m_recorder.m_observedWindow; }
    bool hasPendingContextChange() const override { return m_recorder.m_contextChanges.isPending(); }
    void refreshContext() override { m_recorder.refreshContext(); }
    const CapturePolicy& capturePolicy() const override { return m_recorder.m_policy; }
    bool switchOnAccessibility(const RunningApplication& application) override
    {
        return m_recorder.switchOnAccessibility(application);
    }
    void emitEvent(const ActivityEvent& event) override { m_recorder.emit(event); }
    void diagnosticPublished(const ContentCaptureDiagnostic& diagnostic) override
    {
        m_recorder.diagnosticPublished(diagnostic);
    }

private:
    NativeActivityRecorder& m_recorder;
};

NativeActivityRecorder::NativeActivityRecorder(const CapturePolicy& policy, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_policy(policy)
    , m_dependencies(std::move(dependencies))
    , m_electronAccessibility(m_dependencies.electron)
{
    Q_ASSERT(m_dependencies.windows && m_dependencies.identity && m_dependencies.lifecycle && m_dependencies.trust
             && m_dependencies.worker);
    if (!m_dependencies.clock)
        m_dependencies.clock = std::make_shared<SystemClock>();
    if (!m_dependencies.uptime)
        m_dependencies.uptime = std::make_shared<UptimeClock>();
    if (!m_dependencies.scheduler)
        m_dependencies.scheduler = Scheduler::timer();
    m_contentHost = std::make_unique<ContentHost>(*this);
    m_content = std::make_unique<SettledContentCapture>(
        *m_contentHost, *m_dependencies.worker,
        SettledContentCapture::Dependencies { m_dependencies.clock, m_dependencies.uptime, m_dependencies.scheduler,
                                              m_dependencies.calendar });
    // Told whether running or not: while stopped it is how the controller
    // learns that trust came back and recording may start again.
    connect(m_dependencies.trust.get(), &AccessibilityTrust::trustChanged, this, [this](bool trusted) {
        if (m_onTrustChange)
            m_onTrustChange(trusted);
    });
}

NativeActivityRecorder::~NativeActivityRecorder()
{
    stop(CaptureGapReason::quit);
    m_content.reset();
}

bool NativeActivityRecorder::isAccessibilityTrusted() const
{
    if (m_dependencies.trust->isTrusted())
        return true;
    return m_dependencies.trustProbe && m_dependencies.trustProbe();
}

bool NativeActivityRecorder::isProtectedDataAvailable() const { return !m_dependencies.lifecycle->isLocked(); }

std::optional<RunningApplication> NativeActivityRecorder::frontmostApplication() const
{
    const std::optional<WindowInfo> window = m_dependencies.windows->activeWindow();
    if (!window)
        return std::nullopt;
    RunningApplication application = m_dependencies.identity->identify(*window);
    if (application.processID == QCoreApplication::applicationPid())
        application.isCurrentProcess = true;
    return application;
}

CaptureGapReason NativeActivityRecorder::gapReason(const QString& suspension)
{
    for (SessionSuspension value : { SessionSuspension::sleep, SessionSuspension::displayAsleep,
                                     SessionSuspension::lockedSession, SessionSuspension::inactiveSession }) {
        if (SessionSuspensions::reasonText(value) == suspension)
            return SessionSuspensions::gapReason(value);
    }
    return CaptureGapReason::unknown;
}

// MARK: - Start and stop

void NativeActivityRecorder::start()
{
    requireMainThread();
    if (m_isRunning)
        return;
    if (!isAccessibilityTrusted())
        throw RecorderError(RecorderError::Case::permissionsRequired);
    m_isRunning = true;
    m_suspensionReasons.clear();
    // What holds already counts as if its signal had just come: a locked
    // screen, another session on the console, a display that is asleep.
    const QSet<SessionSuspension> now = m_dependencies.lifecycle->suspensions();
    if (!isProtectedDataAvailable())
        m_suspensionReasons.insert(kLockedSession);
    for (SessionSuspension value : { SessionSuspension::inactiveSession, SessionSuspension::displayAsleep })
        if (now.contains(value))
            m_suspensionReasons.insert(SessionSuspensions::reasonText(value));
    observeLifecycle();
    scheduleReconcile();
    updateCapturing(std::nullopt);
    reportStatus();
    refreshContext();
}

void NativeActivityRecorder::stop(CaptureGapReason reason)
{
    requireMainThread();
    flushContextChange();
    m_contextChanges.reset();
    m_isRunning = false;
    m_refreshAgainMoment.reset();
    m_content->reset();
    if (m_reconcileTask) {
        m_reconcileTask->cancel();
        m_reconcileTask.reset();
    }
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    invalidateContext(true);
    m_suspensionReasons.clear();
    m_electronAccessibility.restoreAll();
    updateCapturing(reason);
    report(L10n::tr("Paused — no activity is being recorded"));
}

void NativeActivityRecorder::accessibilityPermissionLost()
{
    stop(CaptureGapReason::permissionMissing);
    report(L10n::tr("Recording stopped — Accessibility permission was removed"));
}

// MARK: - Lifecycle and reconcile

void NativeActivityRecorder::observeLifecycle()
{
    ActiveWindowWatcher* windows = m_dependencies.windows.get();
    m_connections.append(connect(windows, &ActiveWindowWatcher::activeWindowChanged, this, [this] {
        if (m_dependencies.secureInput) {
            const std::optional<RunningApplication> front = frontmostApplication();
            m_dependencies.secureInput->frontChanged(front ? front->processID : 0,
                                                     m_dependencies.windows->activeWindowReadAt());
        }
        refreshContext();
    }));
    m_connections.append(connect(windows, &ActiveWindowWatcher::activeWindowTitleChanged, this,
                                 [this] { receiveAccessibilityChange(); }));
    m_connections.append(connect(m_dependencies.worker.get(), &AccessibilityWorker::accessibilityChanged, this,
                                 [this] { receiveAccessibilityChange(); }));
    SessionLifecycle* lifecycle = m_dependencies.lifecycle.get();
    m_connections.append(connect(lifecycle, &SessionLifecycle::suspended, this, [this](SessionSuspension value) {
        suspend(SessionSuspensions::reasonText(value));
    }));
    m_connections.append(connect(lifecycle, &SessionLifecycle::resumed, this, [this](SessionSuspension value) {
        resume(SessionSuspensions::reasonText(value));
    }));
    // A revoked permission is noticed at once where the desktop says so; the
    // reconcile catches it otherwise.
    m_connections.append(connect(m_dependencies.trust.get(), &AccessibilityTrust::trustChanged, this,
                                 [this](bool trusted) {
                                     if (!trusted && m_isRunning && !isAccessibilityTrusted())
                                         accessibilityPermissionLost();
                                 }));
}

void NativeActivityRecorder::scheduleReconcile()
{
    CancellationToken token;
    m_reconcileTask = token;
    QPointer<NativeActivityRecorder> guard(this);
    m_dependencies.scheduler->schedule(reconcileInterval, token, [guard, token] {
        if (!guard || token.isCancelled())
            return;
        guard->scheduleReconcile();
        guard->reconcile();
    });
}

void NativeActivityRecorder::suspend(const QString& reason)
{
    if (!m_isRunning || m_suspensionReasons.contains(reason))
        return;
    flushContextChange();
    m_contextChanges.reset();
    m_suspensionReasons.insert(reason);
    invalidateContext(true);
    updateCapturing(gapReason(reason));
    reportStatus();
}

void NativeActivityRecorder::resume(const QString& reason)
{
    if (!m_isRunning || !m_suspensionReasons.remove(reason))
        return;
    updateCapturing(std::nullopt);
    reportStatus();
    refreshContext();
}

void NativeActivityRecorder::reconcile()
{
    if (!m_isRunning)
        return;
    if (!isAccessibilityTrusted()) {
        accessibilityPermissionLost();
        return;
    }
    const bool available = isProtectedDataAvailable();
    if (available && m_suspensionReasons.contains(kLockedSession)) {
        m_suspensionReasons.remove(kLockedSession);
        updateCapturing(std::nullopt);
        reportStatus();
    } else if (!available && !m_suspensionReasons.contains(kLockedSession)) {
        suspend(kLockedSession);
    }
    refreshContext();
}

void NativeActivityRecorder::receiveAccessibilityChange()
{
    if (!isRecording() || !isProtectedDataAvailable())
        return;
    if (m_content->isInFlight()) {
        ++m_generation;
        cancelContentWork();
    }
    if (m_refreshTask)
        m_refreshTask->cancel();
    scheduleRefresh(accessibilityDebounce);
}

void NativeActivityRecorder::scheduleRefresh(double delay)
{
    CancellationToken token;
    m_refreshTask = token;
    const quint64 generation = m_generation;
    QPointer<NativeActivityRecorder> guard(this);
    m_dependencies.scheduler->schedule(delay, token, [guard, generation] {
        if (!guard || guard->m_generation != generation)
            return;
        guard->m_refreshTask.reset();
        guard->refreshContext();
    });
}

// MARK: - Refresh

void NativeActivityRecorder::refreshContext()
{
    // A change is recorded at the moment it was noticed, not when a slow read
    // (or the one it waited behind) came back.
    const RefreshMoment moment = std::exchange(m_refreshAgainMoment, std::nullopt)
                                     .value_or(RefreshMoment { m_dependencies.clock->now(), m_dependencies.uptime->now() });
    if (!isRecording() || !isProtectedDataAvailable())
        return;
    if (!isAccessibilityTrusted()) {
        accessibilityPermissionLost();
        return;
    }
    const std::optional<RunningApplication> application = frontmostApplication();
    if (!application) {
        flushContextChange();
        invalidateContext(true);
        // Nothing is recorded for a front that cannot be seen, and no program
        // is guessed for it; the status says so (once: it is not repeated).
        if (m_dependencies.windows->isFrontUnseen())
            report(L10n::tr("Recording — the window in front shows no accessibility information"));
        return;
    }
    if (!AccessibilityContextReader::recordableApplicationID(*application, m_policy)) {
        refreshExcluded(*application);
        return;
    }
    if (!m_currentPID || *m_currentPID != application->processID) {
        invalidateContext(true);
        m_currentPID = application->processID;
        m_processChanged = true;
        m_dependencies.worker->setObservedProcess(application->processID);
    }
    // One read at a time; a refresh asked for meanwhile reads again after it.
    if (m_snapshotInFlight) {
        m_refreshAgain = true;
        m_refreshAgainMoment = moment;
        return;
    }
    m_snapshotInFlight = true;
    const quint64 generation = m_generation;
    // Only a read begun once the settle is due confirms the pending change.
    const bool confirms = m_settleAwaitsRead;
    AccessibilityContextReader::requestSnapshot(
        *m_dependencies.worker, *application, m_policy, this,
        [this, generation, moment, confirms,
         application = *application](std::optional<AccessibilityContextSnapshot> snapshot) {
            m_snapshotInFlight = false;
            applySnapshot(generation, application, snapshot, moment);
            // The read found the pending change as it was (a change it found
            // arms a new settle instead): it is recorded now.
            if (confirms && std::exchange(m_settleAwaitsRead, false) && !m_settleTask)
                finishSettle();
            if (std::exchange(m_refreshAgain, false))
                refreshContext();
        });
}

void NativeActivityRecorder::applySnapshot(quint64 generation, const RunningApplication& application,
                                           const std::optional<AccessibilityContextSnapshot>& read,
                                           RefreshMoment moment)
{
    // A read that an invalidation overtook, or of a process no longer followed, is dropped.
    if (generation != m_generation || !isRecording() || !isProtectedDataAvailable() || !read
        || m_currentPID != application.processID)
        return;
    std::optional<AccessibilityContextSnapshot> snapshot = read;
    // A window come to the front whose read told nothing of it (the read ran
    // past its time on a busy machine, or failed on the way) is read again,
    // and recorded once it answers, as of when it came to the front. One that
    // does not answer for a while is recorded without its title, as one that
    // has none.
    if (m_processChanged) {
        const RefreshMoment first = m_unansweredSince.value_or(moment);
        if (snapshot->titleIsUnread && m_dependencies.uptime->now() - first.uptime < unansweredPatience) {
            m_unansweredSince = first;
            readUnansweredAgain();
            return;
        }
        m_unansweredSince.reset();
        moment = first;
    }
    // The window already recorded did not tell its title this time (it is
    // closing, or the read failed): that is no change of title, and nothing
    // is recorded for it.
    if (snapshot->titleIsUnread && !m_processChanged && m_currentContext
        && (!snapshot->window || (m_observedWindow && snapshot->window->isSame(*m_observedWindow))))
        return;
    // A window losing the front drops its focus first and may still be the
    // active one when it is read: without a focus the read tells neither its
    // title nor its document, which is no change of either, so nothing of the
    // window's record changes (a focused password field is a change: it hides
    // the title).
    if (!snapshot->focusIsKnown && !snapshot->isSensitiveContext && !m_processChanged && m_currentContext
        && snapshot->window && m_observedWindow && snapshot->window->isSame(*m_observedWindow))
        return;
    // A private browser window is recorded as the browser alone: its title
    // tells what the user chose not to keep.
    if (snapshot->isLikelyPrivateBrowsing) {
        snapshot->context.windowTitle.reset();
        snapshot->context.source.reset();
    }

    if (snapshot->isSensitiveContext) {
        m_recentExternal.reset();
        report(L10n::tr("Recording — window title hidden in secure context"));
    } else if (!snapshot->focusIsKnown) {
        m_recentExternal.reset();
        report(L10n::tr("Recording — window title unavailable for this application"));
    } else {
        reportStatus();
    }

    const bool windowChanged = updateObservedWindow(snapshot->window);
    bool contextChanged = false;
    if (!m_currentContext || windowChanged || !m_currentContext->matchesIgnoringTitleStatus(snapshot->context)) {
        contextChanged = true;
        ++m_generation;
        cancelContentWork();
    }
    m_currentContext = snapshot->context;
    if (snapshot->isSensitiveContext) {
        m_currentContextIsSuppressed = true;
    } else {
        m_currentContextIsSuppressed = !snapshot->focusIsKnown;
        if (snapshot->focusIsKnown)
            m_recentExternal = RecentContext { snapshot->context, m_dependencies.uptime->now() };
    }

    const bool processChanged = std::exchange(m_processChanged, false);
    if (processChanged || contextChanged) {
        m_titleIsPolled = !application.windowTitle;
        const QList<ActivityEvent> events = m_contextChanges.observe(
            processChanged ? ActivityKind::appActivated : ActivityKind::windowChanged, snapshot->context,
            windowChanged, moment.at, moment.uptime);
        for (const ActivityEvent& event : events)
            emit(event);
        scheduleContextSettle();
    }
    m_content->considerContentCapture(*snapshot, processChanged || contextChanged);
}

void NativeActivityRecorder::readUnansweredAgain()
{
    // A notification's refresh pending meanwhile reads it again all the same.
    if (!m_refreshTask)
        scheduleRefresh(unansweredRetryDelay);
}

void NativeActivityRecorder::refreshExcluded(const RunningApplication& application)
{
    const bool own = application.isCurrentProcess;
    if (own && !m_currentContextIsSuppressed && m_currentContext)
        m_recentExternal = RecentContext { *m_currentContext, m_dependencies.uptime->now() };
    if (m_currentPID || m_currentContext) {
        flushContextChange();
        invalidateContext(!own);
    }
    if (own) {
        report(L10n::tr("Recording — Zorvik is excluded"));
        return;
    }
    m_recentExternal.reset();
    report(L10n::tr("Recording — current application is excluded"));
    if (application.applicationID) {
        const QString name = application.localizedName.value_or(*application.applicationID);
        m_content->publish(*application.applicationID, name, L10n::tr("Skipped — excluded application"), 0, 0,
                           false);
    }
}

bool NativeActivityRecorder::updateObservedWindow(const AccessibilityElementRef& window)
{
    if (!window && !m_observedWindow)
        return false;
    if (window && m_observedWindow && window->isSame(*m_observedWindow))
        return false;
    m_observedWindow = window;
    return true;
}

// MARK: - Invalidation

void NativeActivityRecorder::invalidateContext(bool clearRecent)
{
    ++m_generation;
    cancelContentWork();
    m_content->forgetLastAttempt();
    if (m_refreshTask) {
        m_refreshTask->cancel();
        m_refreshTask.reset();
    }
    if (m_currentPID)
        m_dependencies.worker->setObservedProcess(0);
    m_observedWindow.reset();
    m_currentPID.reset();
    m_processChanged = false;
    m_unansweredSince.reset();
    m_currentContext.reset();
    m_currentContextIsSuppressed = false;
    if (clearRecent)
        m_recentExternal.reset();
}

void NativeActivityRecorder::cancelContentWork() { m_content->invalidate(); }

// MARK: - Coalescing and settle

void NativeActivityRecorder::flushContextChange()
{
    m_settleAwaitsRead = false;
    if (m_settleTask) {
        m_settleTask->cancel();
        m_settleTask.reset();
    }
    if (const std::optional<ActivityEvent> event = m_contextChanges.flush())
        emit(*event);
}

void NativeActivityRecorder::scheduleContextSettle()
{
    m_settleAwaitsRead = false;
    if (m_settleTask)
        m_settleTask->cancel();
    CancellationToken token;
    m_settleTask = token;
    QPointer<NativeActivityRecorder> guard(this);
    m_dependencies.scheduler->schedule(ContextChangeCoalescer::quietPeriod, token, [guard] {
        if (guard)
            guard->settleContextChange();
    });
}

void NativeActivityRecorder::settleContextChange()
{
    m_settleTask.reset();
    // A title that the window system does not announce is seen only when it is
    // read again (every reconcile): a change settles once a read begun after its
    // quiet period has found nothing newer, so that a burst of titles read
    // halfway through keeps only its last one.
    if (m_titleIsPolled && m_contextChanges.isPending() && isRecording() && isProtectedDataAvailable()) {
        m_settleAwaitsRead = true;
        refreshContext();
        if (m_snapshotInFlight && m_settleAwaitsRead)
            return;
        m_settleAwaitsRead = false;
        if (m_settleTask)
            return;
    }
    finishSettle();
}

void NativeActivityRecorder::finishSettle()
{
    if (isRecording() && isProtectedDataAvailable()) {
        if (const std::optional<ActivityEvent> event = m_contextChanges.flush())
            emit(*event);
    }
    if (!m_content->isScheduled())
        m_content->scheduleContentCapture(0);
}

void NativeActivityRecorder::emit(const ActivityEvent& event)
{
    if (!isRecording() || !isProtectedDataAvailable())
        return;
    const std::optional<ActivityEvent> sanitized = m_policy.sanitized(event);
    if (sanitized && m_onEvent)
        m_onEvent(*sanitized);
}

// MARK: - State and status

void NativeActivityRecorder::updateCapturing(std::optional<CaptureGapReason> reason)
{
    bool capturing = false;
    if (!isRecording()) {
        if (!m_capturing)
            return;
    } else {
        capturing = isProtectedDataAvailable();
        if (capturing == m_capturing)
            return;
    }
    m_capturing = capturing;
    if (!m_onCaptureChange)
        return;
    if (capturing)
        m_onCaptureChange(true, std::nullopt);
    else
        m_onCaptureChange(false, reason.value_or(CaptureGapReason::unknown));
}

QString NativeActivityRecorder::runningStatus() const
{
    return m_policy.captureAppContent ? L10n::tr("Recording on this computer — app, window and content snapshots")
                                      : L10n::tr("Recording on this computer — app and window changes");
}

void NativeActivityRecorder::reportStatus()
{
    if (!m_isRunning)
        return;
    if (m_suspensionReasons.isEmpty()) {
        report(runningStatus());
        return;
    }
    QStringList reasons(m_suspensionReasons.begin(), m_suspensionReasons.end());
    std::sort(reasons.begin(), reasons.end());
    QStringList shown;
    for (const QString& reason : std::as_const(reasons))
        shown.append(L10n::tr(reason));
    report(L10n::format("Suspended — %@", shown.join(QStringLiteral(", "))));
}

void NativeActivityRecorder::report(const QString& status)
{
    if (m_lastStatus == status)
        return;
    m_lastStatus = status;
    if (m_onStatusChange)
        m_onStatusChange(status);
}

void NativeActivityRecorder::diagnosticPublished(const ContentCaptureDiagnostic& diagnostic)
{
    if (m_onContentStatus)
        m_onContentStatus(diagnostic);
}

bool NativeActivityRecorder::switchOnAccessibility(const RunningApplication& application)
{
    return m_readsElectronApps && m_electronAccessibility.enableIfNeeded(application);
}

// MARK: - Policy and moments

void NativeActivityRecorder::setPolicy(const CapturePolicy& policy)
{
    requireMainThread();
    if (policy == m_policy)
        return;
    flushContextChange();
    m_contextChanges.reset();
    m_policy = policy;
    m_content->reset();
    invalidateContext(true);
    if (m_isRunning)
        refreshContext();
}

std::optional<ActivityContext> NativeActivityRecorder::contextForMoment()
{
    requireMainThread();
    if (!isRecording() || !isProtectedDataAvailable())
        return std::nullopt;
    if (!isAccessibilityTrusted()) {
        accessibilityPermissionLost();
        return std::nullopt;
    }
    const std::optional<RunningApplication> application = frontmostApplication();
    if (!application)
        return std::nullopt;
    if (m_dependencies.secureInput && m_dependencies.secureInput->isActive()) {
        m_recentExternal.reset();
        m_currentContextIsSuppressed = true;
        return std::nullopt;
    }
    if (application->isCurrentProcess) {
        if (m_recentExternal && m_dependencies.uptime->now() - m_recentExternal->uptime <= momentContextAge
            && m_policy.allows(m_recentExternal->context.applicationID))
            return m_recentExternal->context;
        return std::nullopt;
    }
    // The context of the window in front as last read (reads are asynchronous
    // here; the 2 s reconcile keeps it current).
    if (m_currentPID == application->processID && m_currentContext && !m_currentContextIsSuppressed
        && m_policy.allows(m_currentContext->applicationID))
        return m_currentContext;
    return std::nullopt;
}

} // namespace zorvik
