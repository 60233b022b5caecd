#include "DayHistoryState.h"

#include "HistoryNotifications.h"
#include "L10n.h"
#include "UptimeClock.h"

#include <QPointer>

#include <cmath>

namespace zorvik {

namespace {
const char* const kLoadFailedMessage
    = QT_TRANSLATE_NOOP("zorvik::L10n", "History could not be loaded. Please try again.");

bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

DayHistoryState::DayHistoryState(std::shared_ptr<DayHistoryLoading> repository, Instant date,
                                 const DayCalendar& calendar, qint64 limit, double refreshInterval,
                                 DiagnosticLog& diagnostics, std::shared_ptr<Scheduler> scheduler,
                                 std::shared_ptr<Clock> uptime, QObject* parent)
    : QObject(parent),
      m_selectedDate(dayStart(date, calendar)),
      m_repository(std::move(repository)),
      m_diagnostics(diagnostics),
      m_calendar(calendar),
      m_limit(limit),
      m_refreshInterval(refreshInterval > 0 ? refreshInterval : 0),
      m_scheduler(scheduler ? std::move(scheduler) : Scheduler::timer()),
      m_uptime(uptime ? std::move(uptime) : UptimeClock::shared())
{
}

DayHistoryState::~DayHistoryState()
{
    // The running load can no longer reach this object; it ends as cancelled.
    if (m_loadTask) {
        const RunningLoad load = *m_loadTask;
        load.cancellation.cancel();
        m_diagnostics.record(DiagnosticOperation::historyLoad, DiagnosticOutcome::cancelled, load.id,
                             elapsedMilliseconds(load.startedAt), std::nullopt, std::nullopt,
                             DiagnosticFailure::classify(CancellationError()));
    }
    invalidateTasks();
}

Instant DayHistoryState::dayStart(Instant date, const DayCalendar& calendar)
{
    if (!std::isfinite(date))
        return date;
    const Instant start = calendar.startOfDay(date);
    const Instant end = calendar.startOfNextDay(date);
    if (!std::isfinite(start) || !std::isfinite(end) || !(start <= date && date < end))
        return date;
    return start;
}

void DayHistoryState::selectDay(Instant date)
{
    const Instant day = dayStart(date, m_calendar);
    if (day == m_selectedDate) {
        if (!m_snapshot && !m_loadTask)
            startLoad();
        return;
    }
    invalidateTasks();
    m_selectedDate = day;
    m_snapshot.reset();
    m_errorMessage.reset();
    startLoad();
}

void DayHistoryState::refresh()
{
    cancelRefresh();
    if (!m_loadTask)
        startLoad();
    else
        m_refreshPending = true;
}

void DayHistoryState::historyDidChange()
{
    if (m_loadTask)
        m_refreshPending = true;
    else if (!m_refreshTask)
        scheduleRefresh();
}

void DayHistoryState::cancel()
{
    const bool wasLoading = m_loadTask.has_value();
    invalidateTasks();
    m_isLoading = false;
    if (wasLoading)
        Q_EMIT changed();
}

void DayHistoryState::invalidate()
{
    invalidateTasks();
    m_snapshot.reset();
    m_errorMessage.reset();
    startLoad();
}

void DayHistoryState::setObservesHistoryNotifications(bool observes)
{
    if (observes == bool(m_notifications))
        return;
    if (observes)
        m_notifications = connect(&HistoryNotifications::shared(), &HistoryNotifications::historyDidChange, this,
                                  &DayHistoryState::historyDidChange);
    else
        disconnect(m_notifications);
    if (!observes)
        m_notifications = {};
}

void DayHistoryState::invalidateTasks()
{
    ++m_generation;
    if (m_loadTask)
        m_loadTask->cancellation.cancel();
    m_loadTask.reset();
    cancelRefresh();
    m_refreshPending = false;
}

void DayHistoryState::cancelRefresh()
{
    if (m_refreshTask)
        m_refreshTask->cancel();
    m_refreshTask.reset();
}

void DayHistoryState::startLoad()
{
    cancelRefresh();
    const quint64 generation = ++m_generation;
    const RunningLoad load { CancellationToken(), QUuid::createUuid(), m_uptime->now() };
    m_isLoading = true;
    m_errorMessage.reset();
    m_loadTask = load;

    QPointer<DayHistoryState> self(this);
    m_repository->loadDay(m_selectedDate, m_calendar, m_limit, load.cancellation, this,
                          [self, generation, load](const AsyncResult<DayHistorySnapshot>& result) {
                              if (self)
                                  self->loadEnded(result, generation, load);
                          });
    Q_EMIT changed();
}

qint64 DayHistoryState::elapsedMilliseconds(double startedAt) const
{
    const double milliseconds = (m_uptime->now() - startedAt) * 1000.0;
    if (!std::isfinite(milliseconds) || milliseconds < 0)
        return 0;
    return qint64(milliseconds);
}

void DayHistoryState::loadEnded(const AsyncResult<DayHistorySnapshot>& delivered, quint64 generation,
                                const RunningLoad& load)
{
    const AsyncResult<DayHistorySnapshot> result =
        delivered.succeeded() && load.cancellation.isCancelled()
            ? AsyncResult<DayHistorySnapshot>::failure(std::make_exception_ptr(CancellationError()))
            : delivered;
    const qint64 elapsed = elapsedMilliseconds(load.startedAt);
    if (!result.succeeded()) {
        const bool cancelled = isCancellation(result.error());
        m_diagnostics.record(DiagnosticOperation::historyLoad,
                             cancelled ? DiagnosticOutcome::cancelled : DiagnosticOutcome::failed, load.id, elapsed,
                             std::nullopt, std::nullopt, DiagnosticFailure::classify(result.error()));
    } else if (load.startedAt >= m_lastLoadDiagnosticAt + successRecordInterval) {
        m_lastLoadDiagnosticAt = load.startedAt;
        m_diagnostics.record(DiagnosticOperation::historyLoad, DiagnosticOutcome::succeeded, load.id, elapsed,
                             qint64(result.value().events.size()));
    }
    finish(result, generation);
}

void DayHistoryState::finish(const AsyncResult<DayHistorySnapshot>& result, quint64 generation)
{
    if (generation != m_generation)
        return;
    m_loadTask.reset();
    m_isLoading = false;
    if (result.succeeded()) {
        m_snapshot = result.value();
        m_errorMessage.reset();
    } else if (!isCancellation(result.error())) {
        m_errorMessage = L10n::tr(QString::fromUtf8(kLoadFailedMessage));
    }
    if (m_refreshPending) {
        m_refreshPending = false;
        scheduleRefresh();
    }
    Q_EMIT changed();
}

void DayHistoryState::scheduleRefresh()
{
    if (m_refreshTask)
        return;
    const quint64 generation = m_generation;
    const CancellationToken token;
    m_refreshTask = token;
    QPointer<DayHistoryState> self(this);
    m_scheduler->schedule(m_refreshInterval, token, [self, generation, token] {
        if (token.isCancelled() || !self || self->m_generation != generation)
            return;
        self->m_refreshTask.reset();
        self->refresh();
    });
}

} // namespace zorvik
