#include "ActivityService.h"

#include "RecorderError.h"

#include "AIResultStore.h"
#include "AppEnvironment.h"
#include "CancellationError.h"
#include "Dispatch.h"
#include "HistoryNotifications.h"
#include "L10n.h"
#include "UptimeClock.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvik {

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

QSet<QString> stringSet(const UserDefaults& defaults, const char* name)
{
    const QVariant stored = defaults.value(key(name));
    QSet<QString> result;
    if (!stored.isValid())
        return result;
    for (const QString& item : stored.toStringList())
        if (!item.isEmpty())
            result.insert(item);
    return result;
}

QStringList sorted(const QSet<QString>& values)
{
    QStringList list(values.begin(), values.end());
    list.sort();
    return list;
}

/// Writes the first-run values when asked and reads the policy from the defaults.
CapturePolicy policyFromDefaults(UserDefaults& defaults, bool writesFirstRun)
{
    if (writesFirstRun && !defaults.contains(key(ActivityService::captureAppContentKey))) {
        defaults.setBool(key(ActivityService::captureAppContentKey), true);
        defaults.setBool(key(ActivityService::includeBrowsersKey), true);
    }
    return CapturePolicy(stringSet(defaults, ActivityService::excludedApplicationIDsKey),
                         defaults.boolean(key(ActivityService::includeBrowsersKey)).value_or(false),
                         defaults.boolean(key(ActivityService::captureWindowTitlesKey)).value_or(true),
                         defaults.boolean(key(ActivityService::captureAppContentKey)).value_or(true),
                         stringSet(defaults, ActivityService::contentExcludedApplicationIDsKey));
}

QUrl resolvedDatabaseURL(const std::optional<QUrl>& given)
{
    if (given)
        return *given;
    return ActivityStore::defaultURL(AppEnvironment::current());
}

DiagnosticFailure failureKind(DiagnosticFailure::Kind kind) { return DiagnosticFailure(kind); }

} // namespace

ActivityService::ActivityService(bool preview, UserDefaults defaults, std::optional<QUrl> databaseURL,
                                 DiagnosticLog& diagnostics, bool allowsBackgroundWork, Dependencies dependencies,
                                 QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_diagnostics(diagnostics)
    , m_clock(dependencies.clock ? dependencies.clock : Clock::system())
    , m_uptime(dependencies.uptime ? dependencies.uptime : UptimeClock::shared())
    , m_scheduler(dependencies.scheduler ? dependencies.scheduler : Scheduler::timer())
    , m_calendar(dependencies.calendar ? *dependencies.calendar : DayCalendar::system())
    , m_lastPublished(-std::numeric_limits<double>::infinity())
    , m_lastCaptureDiagnosticAt(-std::numeric_limits<double>::infinity())
    , m_recorderStatus(L10n::tr("Not recording"))
    , m_isPreview(preview)
    , m_allowsBackgroundWork(allowsBackgroundWork)
    , m_policy(policyFromDefaults(m_defaults, !preview && allowsBackgroundWork))
{
    const QUrl location = resolvedDatabaseURL(databaseURL);
    if (!m_isPreview)
        m_databaseURL = location;
    m_historyRepository = std::make_shared<HistoryRepository>(location, m_clock);

    auto makeRecorder = dependencies.makeRecorder ? dependencies.makeRecorder : &ActivityRecording::makeDefault;
    m_recorder = makeRecorder(m_policy);

    if (m_isPreview)
        return;
    m_recorder->setReadsElectronApps(m_defaults.boolean(key(electronAccessibilityKey)).value_or(false));
    QPointer<ActivityService> guard(this);
    m_recorder->setOnEvent([guard](const ActivityEvent& event) {
        if (guard)
            guard->accept(event);
    });
    m_recorder->setOnCaptureChange([guard](bool capturing, std::optional<CaptureGapReason> reason) {
        if (guard)
            guard->recordCaptureChange(capturing, reason);
    });
    m_recorder->setOnStatusChange([guard](const QString& status) {
        if (guard)
            guard->recorderStatusChanged(status);
    });
    m_recorder->setOnContentStatus([guard](const ContentCaptureDiagnostic& diagnostic) {
        if (guard)
            guard->contentStatus(diagnostic);
    });
    // Accessibility switched off and on again: recording follows at once,
    // not only when the panel next opens.
    m_recorder->setOnTrustChange([guard](bool) {
        if (guard)
            guard->refreshPermissions();
    });
    m_isEnabled = m_defaults.boolean(key(recordingEnabledKey)).value_or(false);
    m_isPaused = m_defaults.boolean(key(recordingPausedKey)).value_or(false);
    m_appshotsEnabled = m_defaults.boolean(key(appshotsEnabledKey)).value_or(true);
    if (const auto raw = m_defaults.string(key(appshotShortcutKey)))
        m_appshotShortcut = AppshotShortcut::fromRawValue(*raw).value_or(AppshotShortcut::defaultShortcut());
    openHistory();
}

ActivityService::~ActivityService()
{
    // The recorder may still report while it goes away; nothing reaches this
    // object from here on.
    m_alive->store(false);
    m_recorder->setOnEvent({});
    m_recorder->setOnCaptureChange({});
    m_recorder->setOnStatusChange({});
    m_recorder->setOnContentStatus({});
    m_recorder->setOnTrustChange({});
    if (m_opening) {
        m_opening->cancellation.cancel();
        m_diagnostics.record(DiagnosticOperation::historyOpen, DiagnosticOutcome::cancelled, m_opening->id);
        m_opening.reset();
    }
    stopHeartbeat();
    if (m_pendingPublish)
        m_pendingPublish->cancel();
    m_writes.drain();
}

// MARK: - Readable state

void ActivityService::setPolicy(const CapturePolicy& policy)
{
    const bool changed = !(policy == m_policy);
    m_policy = policy;
    m_defaults.setBool(key(captureAppContentKey), policy.captureAppContent);
    m_defaults.setValue(key(contentExcludedApplicationIDsKey), sorted(policy.contentExcludedApplicationIDs));
    m_defaults.setBool(key(includeBrowsersKey), policy.includeBrowsers);
    m_defaults.setBool(key(captureWindowTitlesKey), policy.captureWindowTitles);
    m_defaults.setValue(key(excludedApplicationIDsKey), sorted(policy.excludedApplicationIDs));
    m_recorder->setPolicy(policy);
    if (changed)
        m_diagnostics.record(DiagnosticOperation::capturePolicyChange, DiagnosticOutcome::changed);
    publish(false);
}

RecordingIndicator ActivityService::recordingIndicator() const
{
    if (m_isPreview)
        return RecordingIndicator::recording;
    if (m_recorder->isRunning())
        return RecordingIndicator::recording;
    const bool trusted = m_recorder->isAccessibilityTrusted();
    if (m_isEnabled) {
        if (!trusted)
            return RecordingIndicator::unavailable;
        if (m_isLoading || (m_store && m_isPaused))
            return RecordingIndicator::paused;
        return RecordingIndicator::unavailable;
    }
    if (trusted && (m_store || m_isLoading))
        return RecordingIndicator::paused;
    return RecordingIndicator::unavailable;
}

QString ActivityService::statusTitle() const
{
    if (m_isPreview)
        return L10n::tr("Design preview");
    if (m_isLoading)
        return L10n::tr("Opening local history…");
    if (m_errorMessage)
        return L10n::tr("Needs attention");
    if (!m_isEnabled)
        return L10n::tr("Recording is off");
    if (m_isPaused)
        return L10n::tr("Paused");
    if (!m_recorder->isAccessibilityTrusted())
        return L10n::tr("Accessibility permission needed");
    return m_recorderStatus;
}

std::optional<MaskingSettingsStore> ActivityService::maskingStore() const
{
    if (!m_databaseURL)
        return std::nullopt;
    return MaskingSettingsStore::inDirectory(QFileInfo(m_databaseURL->toLocalFile()).absolutePath());
}

std::optional<ActivityContext> ActivityService::contextForMoment() { return m_recorder->contextForMoment(); }

// MARK: - Opening the history

void ActivityService::openHistory()
{
    if (m_isPreview || m_isShuttingDown || m_opening || m_store)
        return;
    m_isLoading = true;
    m_errorMessage.reset();
    Opening opening { CancellationToken(), QUuid::createUuid(), m_uptime->now() };
    m_opening = opening;
    m_diagnostics.record(DiagnosticOperation::historyOpen, DiagnosticOutcome::started, opening.id);

    DiagnosticLog* log = &m_diagnostics;
    std::shared_ptr<Clock> clock = m_clock;
    QPointer<ActivityService> guard(this);
    m_historyRepository->prepare(
        std::nullopt, opening.cancellation, this,
        [guard, opening, log, clock](AsyncResult<std::shared_ptr<ActivityStore>> result) {
            if (!guard)
                return;
            if (!result.succeeded()) {
                guard->historyOpenFailed(opening, result.error());
                return;
            }
            // Drop the saved AI results that no longer match this history, off
            // the main thread (on the store queue, which shut-down drains); a
            // failure here does not stop the opening.
            std::shared_ptr<ActivityStore> store = result.value();
            guard->m_writes.async([guard, opening, log, clock, store] {
                try {
                    AIResultStore results(aiResultsFolder(*store));
                    results.load(store->historyRevision(), clock->now());
                    log->record(DiagnosticOperation::historyCacheCleanup, DiagnosticOutcome::succeeded);
                } catch (...) {
                    log->record(DiagnosticOperation::historyCacheCleanup, DiagnosticOutcome::failed, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt,
                                DiagnosticFailure::classify(std::current_exception()));
                }
                Dispatch::toMain([guard, opening, store] {
                    if (guard)
                        guard->historyOpened(opening, store);
                });
            });
        });
    publish(false);
}

void ActivityService::historyOpened(const Opening& opening, std::shared_ptr<ActivityStore> store)
{
    // An opening cancelled by shut-down was recorded when it was cancelled.
    if (!m_opening || m_opening->id != opening.id)
        return;
    if (opening.cancellation.isCancelled() || m_isShuttingDown) {
        m_diagnostics.record(DiagnosticOperation::historyOpen, DiagnosticOutcome::cancelled, opening.id);
        m_opening.reset();
        return;
    }
    m_diagnostics.record(DiagnosticOperation::historyOpen, DiagnosticOutcome::succeeded, opening.id,
                         elapsedMilliseconds(opening.startedAt));
    m_store = std::move(store);
    m_isLoading = false;
    m_opening.reset();
    if (m_allowsBackgroundWork && m_isEnabled && !m_isPaused && checkPermissions())
        startRecorder();
    publish(false);
    postHistoryDidChange();
}

void ActivityService::historyOpenFailed(const Opening& opening, std::exception_ptr error)
{
    if (!m_opening || m_opening->id != opening.id)
        return;
    bool cancelledError = false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        cancelledError = true;
    } catch (...) {
    }
    const bool cancelled = opening.cancellation.isCancelled() || cancelledError;
    m_diagnostics.record(DiagnosticOperation::historyOpen,
                         cancelled ? DiagnosticOutcome::cancelled : DiagnosticOutcome::failed, opening.id,
                         elapsedMilliseconds(opening.startedAt), std::nullopt, std::nullopt,
                         DiagnosticFailure::classify(error));
    m_opening.reset();
    if (opening.cancellation.isCancelled() || m_isShuttingDown)
        return;
    m_isLoading = false;
    m_errorMessage = L10n::tr("Couldn't open local history. Retry to open it again.");
    publish(false);
}

// MARK: - Permissions and switches

bool ActivityService::checkPermissions()
{
    const bool trusted = m_recorder->isAccessibilityTrusted();
    if (m_lastPermissionState && *m_lastPermissionState == trusted)
        return trusted;
    m_diagnostics.record(DiagnosticOperation::permissionCheck, DiagnosticOutcome::changed, std::nullopt,
                         std::nullopt, std::nullopt, trusted);
    m_lastPermissionState = trusted;
    return trusted;
}

void ActivityService::startRecorder()
{
    if (!m_allowsBackgroundWork || !m_store)
        return;
    const bool wasRunning = m_recorder->isRunning();
    try {
        m_recorder->start();
    } catch (const RecorderError&) {
        m_diagnostics.record(DiagnosticOperation::recordingStart, DiagnosticOutcome::failed, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt,
                             failureKind(DiagnosticFailure::Kind::permission));
        m_errorMessage = L10n::tr("Couldn't start the recorder. Check Accessibility permission, then retry.");
        return;
    }
    m_errorMessage.reset();
    if (!wasRunning)
        m_diagnostics.record(DiagnosticOperation::recordingStart, DiagnosticOutcome::succeeded);
}

void ActivityService::refreshPermissions()
{
    if (m_isPreview || !m_allowsBackgroundWork)
        return;
    if (checkPermissions()) {
        if (m_isEnabled && !m_isPaused && !m_recorder->isRunning())
            startRecorder();
    } else {
        const bool wasRunning = m_recorder->isRunning();
        m_recorder->stop(CaptureGapReason::permissionMissing);
        if (wasRunning)
            m_diagnostics.record(DiagnosticOperation::recordingStop, DiagnosticOutcome::succeeded, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt,
                                 failureKind(DiagnosticFailure::Kind::permission));
    }
    publish(false);
}

void ActivityService::enable()
{
    if (!m_allowsBackgroundWork || m_isPreview || !m_store)
        return;
    m_isEnabled = true;
    m_isPaused = false;
    m_defaults.setBool(key(recordingEnabledKey), true);
    m_defaults.setBool(key(recordingPausedKey), false);
    if (checkPermissions())
        startRecorder();
    else
        m_diagnostics.record(DiagnosticOperation::recordingStart, DiagnosticOutcome::failed, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt,
                             failureKind(DiagnosticFailure::Kind::permission));
    publish(false);
}

void ActivityService::disable()
{
    if (!m_allowsBackgroundWork)
        return;
    m_recorder->stop(CaptureGapReason::stopped);
    m_isEnabled = false;
    m_isPaused = false;
    m_defaults.setBool(key(recordingEnabledKey), false);
    m_defaults.setBool(key(recordingPausedKey), false);
    m_diagnostics.record(DiagnosticOperation::recordingStop, DiagnosticOutcome::succeeded);
    publish(false);
}

void ActivityService::togglePause()
{
    if (!m_allowsBackgroundWork)
        return;
    if (!m_isEnabled) {
        enable();
        return;
    }
    m_isPaused = !m_isPaused;
    m_defaults.setBool(key(recordingPausedKey), m_isPaused);
    if (m_isPaused) {
        m_recorder->stop(CaptureGapReason::paused);
        m_diagnostics.record(DiagnosticOperation::recordingPause, DiagnosticOutcome::succeeded);
    } else if (checkPermissions()) {
        m_diagnostics.record(DiagnosticOperation::recordingResume, DiagnosticOutcome::changed);
        startRecorder();
    } else {
        m_diagnostics.record(DiagnosticOperation::recordingResume, DiagnosticOutcome::failed, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt,
                             failureKind(DiagnosticFailure::Kind::permission));
    }
    publish(false);
}

void ActivityService::shutdown()
{
    m_isShuttingDown = true;
    if (m_opening) {
        m_opening->cancellation.cancel();
        m_diagnostics.record(DiagnosticOperation::historyOpen, DiagnosticOutcome::cancelled, m_opening->id);
        m_opening.reset();
    }
    if (m_pendingPublish) {
        m_pendingPublish->cancel();
        m_pendingPublish.reset();
    }
    // A first opening may be building the search index of a large history:
    // it stops at its next batch instead of holding up the end.
    m_historyRepository->close();
    const bool wasRunning = m_recorder->isRunning();
    // The recorder reports the end of capturing, which queues the span's end.
    m_recorder->stop(CaptureGapReason::quit);
    stopHeartbeat();
    if (wasRunning)
        m_diagnostics.record(DiagnosticOperation::recordingStop, DiagnosticOutcome::succeeded);
    m_writes.drain();
}

void ActivityService::setAppshotShortcut(const AppshotShortcut& shortcut)
{
    if (m_isPreview || shortcut == m_appshotShortcut)
        return;
    m_appshotShortcut = shortcut;
    if (shortcut == AppshotShortcut::defaultShortcut())
        m_defaults.remove(key(appshotShortcutKey));
    else
        m_defaults.setString(key(appshotShortcutKey), shortcut.rawValue());
    publish(false);
}

void ActivityService::setAppshotsEnabled(bool enabled)
{
    if (m_isPreview || enabled == m_appshotsEnabled)
        return;
    m_appshotsEnabled = enabled;
    m_defaults.setBool(key(appshotsEnabledKey), enabled);
    publish(false);
}

// MARK: - Recorder callbacks and publishing

void ActivityService::recorderStatusChanged(const QString& status)
{
    m_recorderStatus = status;
    publish(false);
}

void ActivityService::contentStatus(const ContentCaptureDiagnostic& diagnostic)
{
    const double uptime = m_uptime->now();
    if (uptime - m_lastCaptureDiagnosticAt >= captureDiagnosticInterval) {
        m_lastCaptureDiagnosticAt = uptime;
        m_diagnostics.record(DiagnosticOperation::captureRead, DiagnosticOutcome::changed, std::nullopt,
                             std::nullopt, diagnostic.characterCount, diagnostic.truncated);
    }
    publish(true);
}

void ActivityService::publish(bool throttled)
{
    const double since = m_clock->now() - m_lastPublished;
    if (throttled && since < publishInterval) {
        if (m_pendingPublish)
            return;
        CancellationToken token;
        m_pendingPublish = token;
        QPointer<ActivityService> guard(this);
        m_scheduler->schedule(std::max(publishInterval - since, 0.0), token, [guard] {
            if (!guard)
                return;
            guard->m_pendingPublish.reset();
            guard->publish(false);
        });
        return;
    }
    if (m_pendingPublish) {
        m_pendingPublish->cancel();
        m_pendingPublish.reset();
    }
    m_lastPublished = m_clock->now();
    Q_EMIT didChange();
}

void ActivityService::postHistoryDidChange()
{
    Q_EMIT historyDidChange();
    HistoryNotifications::post();
}

QString ActivityService::aiResultsFolder(const ActivityStore& store)
{
    return QFileInfo(store.url().toLocalFile()).absolutePath() + QStringLiteral("/AI");
}

qint64 ActivityService::elapsedMilliseconds(double since) const
{
    const double elapsed = (m_uptime->now() - since) * 1000;
    return elapsed > 0 ? qint64(elapsed) : 0;
}

} // namespace zorvik
