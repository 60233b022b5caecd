#include "Recording/SettledContentCapture.h"

#include "Platform/AccessibilityContentReader.h"
#include "Platform/AccessibilityContextReader.h"
#include "EventID.h"
#include "Graphemes.h"
#include "L10n.h"
#include "Platform/AccessibilityWorker.h"
#include "UptimeClock.h"

#include <QPointer>

namespace zorvik {

double SettledContentCapture::walkTimeout()
{
    // The walk ends itself at its time budget, at most one read later; the
    // margin covers a queued snapshot ahead of it on the accessibility thread.
    const AccessibilityContentReader::Limits& limits = AccessibilityContentReader::Limits::automatic();
    return limits.timeBudget + limits.messagingTimeout + AccessibilityContextReader::snapshotTimeout;
}

SettledContentCapture::SettledContentCapture(Host& host, AccessibilityWorker& worker, Dependencies dependencies,
                                             QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_worker(worker)
    , m_clock(dependencies.clock ? dependencies.clock : Clock::system())
    , m_uptime(dependencies.uptime ? dependencies.uptime : UptimeClock::shared())
    , m_scheduler(dependencies.scheduler ? dependencies.scheduler : Scheduler::timer())
    , m_calendar(dependencies.calendar ? *dependencies.calendar : DayCalendar::system())
    , m_fingerprints(fingerprintCapacity, [](const AccessibilityElementRef& a, const AccessibilityElementRef& b) {
        return a && b && a->isSame(*b);
    })
{
}

SettledContentCapture::~SettledContentCapture()
{
    cancelContentWork();
}

void SettledContentCapture::publish(const QString& applicationID, const QString& applicationName,
                                    const QString& status, qint64 characterCount, qint64 visitedNodes, bool truncated)
{
    const Instant now = m_clock->now();
    if (m_lastDiagnostic && m_lastDiagnostic->applicationID == applicationID && m_lastDiagnostic->status == status
        && m_lastDiagnostic->characterCount == characterCount && m_lastDiagnostic->visitedNodes == visitedNodes
        && m_lastDiagnostic->truncated == truncated && now < m_lastDiagnostic->updatedAt + diagnosticRepeatInterval)
        return;
    m_lastDiagnostic
        = ContentCaptureDiagnostic { applicationID, applicationName, status, characterCount, visitedNodes, truncated, now };
    m_host.diagnosticPublished(*m_lastDiagnostic);
}

std::optional<QString> SettledContentCapture::contentSkipReason(const AccessibilityContextSnapshot& snapshot) const
{
    const CapturePolicy& policy = m_host.capturePolicy();
    if (!policy.captureAppContent)
        return L10n::tr("Content capture off");
    if (!policy.allowsContent(snapshot.context.applicationID))
        return L10n::tr("Skipped — content excluded for this app");
    if (snapshot.isSensitiveContext)
        return L10n::tr("Skipped — secure context");
    if (!snapshot.focusIsKnown)
        return L10n::tr("Skipped — unknown focused element");
    if (snapshot.isLikelyPrivateBrowsing)
        return L10n::tr("Skipped — private browsing window");
    if (!snapshot.window)
        return L10n::tr("No accessible window");
    return std::nullopt;
}

void SettledContentCapture::considerContentCapture(const AccessibilityContextSnapshot& snapshot, bool contextChanged)
{
    const std::optional<QString> reason = contentSkipReason(snapshot);
    if (!reason) {
        if (contextChanged) {
            // The settle of the change schedules the capture.
            if (m_task) {
                m_task->cancel();
                m_task.reset();
            }
            return;
        }
        if (m_host.hasPendingContextChange() || m_task || m_inFlight)
            return;
        if (m_uptime->now() >= m_lastAttempt + rereadInterval)
            scheduleContentCapture(0);
        return;
    }
    if (m_cancellation || m_task)
        ++m_generation;
    cancelContentWork();
    publish(snapshot.context.applicationID, snapshot.context.applicationName, *reason, 0, 0, false);
}

void SettledContentCapture::scheduleContentCapture(double delay)
{
    if (m_task)
        m_task->cancel();
    const quint64 epoch = m_generation;
    CancellationToken token;
    m_task = token;
    QPointer<SettledContentCapture> guard(this);
    m_scheduler->schedule(delay, token, [guard, epoch] {
        if (!guard)
            return;
        guard->m_task.reset();
        if (guard->m_generation == epoch)
            guard->beginContentCapture();
    });
}

void SettledContentCapture::invalidate()
{
    ++m_generation;
    cancelContentWork();
}

void SettledContentCapture::cancelContentWork()
{
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    if (m_cancellation) {
        m_cancellation->cancel();
        m_cancellation.reset();
    }
    // m_inFlight stays: the running walk's result comes back and is discarded.
}

void SettledContentCapture::reset()
{
    m_fingerprints.removeAll();
    m_lastDiagnostic.reset();
}

bool SettledContentCapture::observes(const AccessibilityContextSnapshot& snapshot,
                                     const AccessibilityElementRef& window) const
{
    const AccessibilityElementRef observed = m_host.observedWindow();
    const std::optional<ActivityContext> current = m_host.currentContext();
    return snapshot.window && window && snapshot.window->isSame(*window) && observed && observed->isSame(*window)
        && current && current->matchesIgnoringTitleStatus(snapshot.context);
}

void SettledContentCapture::beginContentCapture()
{
    if (!m_host.isRunning() || !m_host.isProtectedDataAvailable() || m_inFlight)
        return;
    if (!m_host.isAccessibilityTrusted()) {
        m_host.accessibilityPermissionLost();
        return;
    }
    const std::optional<RunningApplication> front = m_host.frontmostApplication();
    const std::optional<qint64> pid = m_host.currentProcessID();
    if (!front || !pid || *pid != front->processID)
        return;
    // The snapshot is read on the accessibility thread; the capture counts as
    // under way until it is answered, so no second one starts meanwhile.
    m_inFlight = true;
    const quint64 epoch = m_generation;
    const RunningApplication application = *front;
    QPointer<SettledContentCapture> guard(this);
    AccessibilityContextReader::requestSnapshot(
        m_worker, application, m_host.capturePolicy(), this,
        [guard, epoch, application](std::optional<AccessibilityContextSnapshot> snapshot) {
            if (guard)
                guard->beginWithSnapshot(epoch, application, snapshot);
        });
}

void SettledContentCapture::beginWithSnapshot(quint64 epoch, const RunningApplication& application,
                                              const std::optional<AccessibilityContextSnapshot>& snapshot)
{
    m_inFlight = false;
    // Things moved on while the snapshot was read: whatever dropped the work
    // has already scheduled what follows.
    if (epoch != m_generation || !m_host.isRunning() || !m_host.isProtectedDataAvailable() || !snapshot)
        return;
    if (const std::optional<QString> reason = contentSkipReason(*snapshot)) {
        publish(snapshot->context.applicationID, snapshot->context.applicationName, *reason, 0, 0, false);
        return;
    }
    if (!observes(*snapshot, snapshot->window)) {
        m_host.refreshContext();
        return;
    }
    if (m_host.switchOnAccessibility(application)) {
        scheduleContentCapture(switchOnDelay);
        return;
    }

    const Walk walk { application.processID, snapshot->window, snapshot->context, m_generation, m_host.capturePolicy(),
                      m_clock->now() };
    m_lastAttempt = m_uptime->now();
    m_inFlight = true;
    auto cancellation = std::make_shared<AccessibilityContentCancellation>();
    m_cancellation = cancellation;
    const AccessibilityElementRef window = walk.window;
    QPointer<SettledContentCapture> guard(this);
    m_worker.run<AccessibilityContentResult>(
        walkTimeout(), this,
        [cancellation, window](AccessibilityJob& job) {
            AccessibilityContentReader::Capture capture(cancellation, AccessibilityContentReader::Limits::automatic(),
                                                        job.desktop());
            return capture.run(window);
        },
        [guard, walk](std::optional<AccessibilityContentResult> result) {
            if (!guard)
                return;
            if (!result) {
                // The walk did not answer in time (or could not run).
                AccessibilityContentResult failed;
                failed.status = L10n::tr("Accessibility content unavailable");
                failed.outcome = AccessibilityContentResult::Outcome::failed;
                failed.truncated = true;
                result = failed;
            }
            guard->finishContentCapture(*result, walk);
        });
}

void SettledContentCapture::finishContentCapture(const AccessibilityContentResult& result, const Walk& walk)
{
    m_inFlight = false;
    m_cancellation.reset();
    if (!m_host.isRunning() || !m_host.isProtectedDataAvailable() || m_generation != walk.epoch
        || !(m_host.capturePolicy() == walk.policy))
        return;
    if (!m_host.isAccessibilityTrusted()) {
        m_host.accessibilityPermissionLost();
        return;
    }
    if (!m_host.capturePolicy().allowsContent(walk.context.applicationID))
        return;
    const std::optional<RunningApplication> front = m_host.frontmostApplication();
    if (!front || front->processID != walk.pid)
        return;
    m_inFlight = true;
    const RunningApplication application = *front;
    QPointer<SettledContentCapture> guard(this);
    AccessibilityContextReader::requestSnapshot(
        m_worker, application, m_host.capturePolicy(), this,
        [guard, result, walk](std::optional<AccessibilityContextSnapshot> snapshot) {
            if (guard)
                guard->finishWithSnapshot(result, walk, snapshot);
        });
}

void SettledContentCapture::finishWithSnapshot(const AccessibilityContentResult& result, const Walk& walk,
                                               const std::optional<AccessibilityContextSnapshot>& snapshot)
{
    m_inFlight = false;
    if (m_generation != walk.epoch || !m_host.isRunning() || !m_host.isProtectedDataAvailable() || !snapshot)
        return;
    if (const std::optional<QString> reason = contentSkipReason(*snapshot)) {
        publish(snapshot->context.applicationID, snapshot->context.applicationName, *reason, 0, 0, false);
        return;
    }
    if (!observes(*snapshot, walk.window) || !walk.context.matchesIgnoringTitleStatus(snapshot->context)) {
        m_host.refreshContext();
        return;
    }
    if (!result.snapshot) {
        publish(walk.context.applicationID, walk.context.applicationName, result.status, 0, result.visitedNodes,
                result.truncated);
        return;
    }
    const ContentSnapshot& content = *result.snapshot;
    const ContentChange change = m_fingerprints.record(content.text, qint32(walk.pid), walk.window,
                                                       walk.context.windowTitle,
                                                       m_calendar.startOfDay(walk.startedAt));
    const bool changed = change == ContentChange::changed;
    publish(walk.context.applicationID, walk.context.applicationName,
            changed ? result.status : L10n::tr("Readable — unchanged"), Graphemes::count(content.text),
            content.visitedNodes, content.truncated);
    if (!changed)
        return;
    ActivityEvent event;
    event.id = EventID::make();
    event.occurredAt = walk.startedAt;
    event.kind = ActivityKind::contentChanged;
    event.context = walk.context;
    if (result.pageURL) {
        if (std::optional<ActivitySource> source = ActivitySource::fromURL(*result.pageURL))
            event.context.source = source;
    }
    event.count = 1;
    event.content = content;
    m_host.emitEvent(event);
}

} // namespace zorvik
