// The history writes of the recording controller: every one runs on the store
// queue in the order it was queued; results hop back to the main thread.

#include "ActivityService.h"

#include "AIResultStore.h"
#include "ActivityStoreError.h"
#include "Dispatch.h"
#include "EventID.h"
#include "L10n.h"

#include <QFileInfo>
#include <QPointer>

namespace zorvik {

namespace {

void recordFailure(DiagnosticLog& log, DiagnosticOperation operation, std::exception_ptr error,
                   std::optional<qint64> durationMS = std::nullopt)
{
    log.record(operation, DiagnosticOutcome::failed, std::nullopt, durationMS, std::nullopt, std::nullopt,
               DiagnosticFailure::classify(error));
}

} // namespace

// MARK: - Recorded events

void ActivityService::accept(const ActivityEvent& event)
{
    if (!m_isEnabled || m_isPaused)
        return;
    const std::optional<ActivityEvent> sanitized = m_policy.sanitized(event);
    if (!sanitized || !m_store)
        return;
    std::shared_ptr<ActivityStore> store = m_store;
    DiagnosticLog* log = &m_diagnostics;
    const Instant dayStart = m_calendar.startOfDay(sanitized->occurredAt);
    QPointer<ActivityService> guard(this);
    m_writes.async([store, log, guard, dayStart, event = *sanitized] {
        try {
            if (event.kind == ActivityKind::contentChanged) {
                // Equal content of this application stored since the start of the day: nothing to do.
                if (!store->appendContent(event, dayStart))
                    return;
            } else {
                store->append(event);
            }
        } catch (...) {
            recordFailure(*log, DiagnosticOperation::historyWrite, std::current_exception());
            Dispatch::toMain([guard, log] {
                if (guard)
                    guard->m_recorder->stop(CaptureGapReason::storageError);
                log->record(DiagnosticOperation::recordingStop, DiagnosticOutcome::succeeded, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt,
                            DiagnosticFailure(DiagnosticFailure::Kind::storage));
                if (guard)
                    guard->storageFailed();
            });
            return;
        }
        Dispatch::toMain([guard] {
            if (guard)
                guard->postHistoryDidChange();
        });
    });
}

void ActivityService::storageFailed()
{
    m_errorMessage = L10n::tr("Couldn't save activity. Recording stopped to avoid losing history.");
    publish(false);
}

// MARK: - Capture spans

void ActivityService::recordCaptureChange(bool capturing, std::optional<CaptureGapReason> reason)
{
    stopHeartbeat();
    if (!m_store)
        return;
    std::shared_ptr<ActivityStore> store = m_store;
    DiagnosticLog* log = &m_diagnostics;
    const Instant now = m_clock->now();
    const CaptureGapReason endReason = reason.value_or(CaptureGapReason::unknown);
    QPointer<ActivityService> guard(this);
    m_writes.async([store, log, guard, now, capturing, endReason] {
        try {
            if (capturing)
                store->beginCaptureSpan(now);
            else
                store->endCaptureSpan(now, endReason);
        } catch (...) {
            recordFailure(*log, DiagnosticOperation::historyWrite, std::current_exception());
            return;
        }
        Dispatch::toMain([guard] {
            if (guard)
                guard->postHistoryDidChange();
        });
    });
    if (capturing) {
        CancellationToken token;
        m_captureHeartbeat = token;
        scheduleHeartbeat(token);
    }
}

void ActivityService::scheduleHeartbeat(const CancellationToken& token)
{
    QPointer<ActivityService> guard(this);
    m_scheduler->schedule(heartbeatInterval, token, [guard, token] {
        if (!guard || token.isCancelled())
            return;
        if (std::shared_ptr<ActivityStore> store = guard->m_store) {
            const Instant now = guard->m_clock->now();
            guard->m_writes.async([store, now] {
                try {
                    store->extendCaptureSpan(now);
                } catch (...) {
                    // The next extension or the span's end catches up.
                }
            });
        }
        guard->scheduleHeartbeat(token);
    });
}

void ActivityService::stopHeartbeat()
{
    if (m_captureHeartbeat) {
        m_captureHeartbeat->cancel();
        m_captureHeartbeat.reset();
    }
}

// MARK: - Moments and appshots

void ActivityService::saveMoment(const ActivityContext& context, const QString& note)
{
    if (m_isPreview || !m_store)
        return;
    ActivityEvent event;
    event.id = EventID::make();
    event.occurredAt = m_clock->now();
    event.kind = ActivityKind::moment;
    event.context = context;
    event.count = 1;
    event.note = note.trimmed();
    const std::optional<ActivityEvent> sanitized = m_policy.sanitized(event);
    if (!sanitized)
        return;
    std::shared_ptr<ActivityStore> store = m_store;
    DiagnosticLog* log = &m_diagnostics;
    QPointer<ActivityService> guard(this);
    m_writes.async([store, log, guard, event = *sanitized] {
        try {
            store->append(event);
        } catch (...) {
            recordFailure(*log, DiagnosticOperation::momentSave, std::current_exception());
            Dispatch::toMain([guard] {
                if (!guard)
                    return;
                guard->m_errorMessage = L10n::tr("Couldn't save this moment.");
                guard->publish(false);
            });
            return;
        }
        log->record(DiagnosticOperation::momentSave, DiagnosticOutcome::succeeded);
        Dispatch::toMain([guard] {
            if (guard)
                guard->postHistoryDidChange();
        });
    });
}

void ActivityService::saveAppshot(const ActivityEvent& event, const std::optional<QByteArray>& image,
                                  std::function<void(std::optional<ActivityEvent>)> completion)
{
    if (m_isPreview || !m_store) {
        completion(std::nullopt);
        return;
    }
    const std::optional<ActivityEvent> sanitized = m_policy.sanitized(event);
    if (!sanitized) {
        completion(std::nullopt);
        return;
    }
    const bool hasImage = sanitized->appshot && sanitized->appshot->hasImage();
    const std::optional<QByteArray> bytes = hasImage ? image : std::nullopt;
    std::shared_ptr<ActivityStore> store = m_store;
    DiagnosticLog* log = &m_diagnostics;
    QPointer<ActivityService> guard(this);
    m_writes.async([store, log, guard, bytes, completion = std::move(completion), event = *sanitized] {
        try {
            store->appendAppshot(event, bytes);
        } catch (...) {
            recordFailure(*log, DiagnosticOperation::appshotSave, std::current_exception());
            Dispatch::toMain([completion] { completion(std::nullopt); });
            return;
        }
        log->record(DiagnosticOperation::appshotSave, DiagnosticOutcome::succeeded, std::nullopt, std::nullopt,
                    std::nullopt, bytes.has_value());
        Dispatch::toMain([guard, completion, event] {
            if (guard)
                guard->postHistoryDidChange();
            completion(event);
        });
    });
}

std::optional<QUrl> ActivityService::appshotImageURL(const ActivityEvent& event) const
{
    if (event.kind != ActivityKind::appshot || !event.appshot || !event.appshot->hasImage() || !m_store)
        return std::nullopt;
    return m_store->appshotImageURL(event.id);
}

// MARK: - Deletion

void ActivityService::deleteEvent(const ActivityEvent& event)
{
    const QString failure = L10n::tr("Event deletion or result cleanup needs attention.");
    if (!m_store)
        return;
    const QString id = event.id;
    mutateHistory([id](ActivityStore& store) { store.deleteEvent(id); }, DiagnosticOperation::historyDelete, failure,
                  id, false);
}

void ActivityService::clearHistory()
{
    // Pausing first queues the end of the open capture span before the deletion.
    if (m_isEnabled && !m_isPaused)
        togglePause();
    const QString failure = L10n::tr("History or AI result cleanup needs attention.");
    if (!m_store)
        return;
    mutateHistory([](ActivityStore& store) { store.deleteAll(); }, DiagnosticOperation::historyClear, failure,
                  std::nullopt, true);
}

void ActivityService::mutateHistory(std::function<void(ActivityStore&)> operation,
                                    DiagnosticOperation diagnosticOperation, const QString& failureMessage,
                                    std::optional<QString> eventID, bool alwaysInvalidate)
{
    std::shared_ptr<ActivityStore> store = m_store;
    DiagnosticLog* log = &m_diagnostics;
    std::shared_ptr<Clock> uptime = m_uptime;
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    QPointer<ActivityService> guard(this);
    m_writes.async([=] {
        if (!alive->load())
            return;
        const double startedAt = uptime->now();
        auto elapsed = [&] {
            const double milliseconds = (uptime->now() - startedAt) * 1000;
            return milliseconds > 0 ? qint64(milliseconds) : qint64(0);
        };
        bool failed = false;
        bool committedWithoutCleanup = false;
        std::optional<qint64> before;
        try {
            before = store->historyRevision();
        } catch (...) {
            recordFailure(*log, DiagnosticOperation::historyLoad, std::current_exception());
        }
        try {
            operation(*store);
            log->record(diagnosticOperation, DiagnosticOutcome::succeeded, std::nullopt, elapsed());
        } catch (const ActivityStoreError& error) {
            // A deletion whose clean-up failed stays committed: history changed.
            committedWithoutCleanup = ActivityStore::isDeletionCleanupFailure(error);
            recordFailure(*log, diagnosticOperation, std::current_exception(), elapsed());
            failed = true;
        } catch (...) {
            recordFailure(*log, diagnosticOperation, std::current_exception(), elapsed());
            failed = true;
        }
        std::optional<qint64> after;
        try {
            after = store->historyRevision();
        } catch (...) {
            recordFailure(*log, DiagnosticOperation::historyLoad, std::current_exception());
        }
        bool changed = false;
        if (!before || !after || alwaysInvalidate || *after != *before || committedWithoutCleanup) {
            changed = true;
            try {
                AIResultStore(aiResultsFolder(*store)).clearActivityDerivedResults();
                log->record(DiagnosticOperation::historyCacheCleanup, DiagnosticOutcome::succeeded);
            } catch (...) {
                recordFailure(*log, DiagnosticOperation::historyCacheCleanup, std::current_exception());
                failed = true;
            }
        }
        Dispatch::toMain([guard, changed, failed, eventID, failureMessage] {
            if (!guard)
                return;
            if (changed) {
                Q_EMIT guard->didDelete(eventID);
                if (failed)
                    guard->m_errorMessage = failureMessage;
                guard->publish(false);
                guard->postHistoryDidChange();
            } else if (failed) {
                guard->m_errorMessage = failureMessage;
                guard->publish(false);
            }
        });
    });
}

} // namespace zorvik
