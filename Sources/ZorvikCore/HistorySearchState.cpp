#include "HistorySearchState.h"

#include "ActivityStoreError.h"
#include "Graphemes.h"
#include "HistoryNotifications.h"
#include "L10n.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace zorvik {

namespace {
const char* const kLoadFailedMessage
    = QT_TRANSLATE_NOOP("zorvik::L10n", "History could not be loaded. Please try again.");

enum class FailureKind { cancellation, invalidCursor, other };

FailureKind failureKind(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return FailureKind::cancellation;
    } catch (const ActivityStoreError& storeError) {
        return storeError.errorCase() == ActivityStoreError::Case::invalidCursor ? FailureKind::invalidCursor
                                                                                 : FailureKind::other;
    } catch (...) {
        return FailureKind::other;
    }
}

/// Trims white space and line breaks from both ends.
QString trimmedQuery(const QString& text) { return Graphemes::trimmed(text); }
} // namespace

HistorySearchState::HistorySearchState(std::shared_ptr<HistorySearching> repository, qint64 pageSize,
                                       double debounceInterval, std::shared_ptr<Scheduler> scheduler,
                                       QObject* parent)
    : QObject(parent),
      m_repository(std::move(repository)),
      m_pageSize(std::clamp(pageSize, minimumPageSize, maximumPageSize)),
      m_debounceInterval(debounceInterval > 0 ? debounceInterval : 0),
      m_scheduler(scheduler ? std::move(scheduler) : Scheduler::timer())
{
}

HistorySearchState::~HistorySearchState() { invalidateTasks(); }

void HistorySearchState::setQuery(const QString& text)
{
    const QString trimmed = trimmedQuery(text);
    if (trimmed == m_query)
        return;
    invalidateTasks();
    m_query = trimmed;
    m_events.clear();
    m_nextCursor.reset();
    m_errorMessage.reset();
    m_failedRequest.reset();
    if (!m_query.isEmpty())
        startRequest(std::nullopt, true);
    else
        Q_EMIT changed();
}

void HistorySearchState::refresh(bool preservingPagination)
{
    if (m_query.isEmpty())
        return;
    if (preservingPagination && (m_events.size() > m_pageSize || m_isLoadingMore))
        return;
    cancelRefresh();
    if (m_requestTask)
        m_refreshPending = true;
    else
        startRequest(std::nullopt, false);
}

void HistorySearchState::loadMore()
{
    if (m_requestTask || m_query.isEmpty() || !m_nextCursor)
        return;
    cancelRefresh();
    startRequest(m_nextCursor, false);
}

void HistorySearchState::retry()
{
    if (m_requestTask || m_query.isEmpty() || !m_failedRequest)
        return;
    cancelRefresh();
    const std::optional<QString> cursor = m_failedRequest->cursor;
    startRequest(cursor, false);
}

void HistorySearchState::cancel()
{
    const bool wasRunning = m_requestTask.has_value();
    invalidateTasks();
    if (wasRunning)
        Q_EMIT changed();
}

void HistorySearchState::invalidate(bool reload)
{
    invalidateTasks();
    m_events.clear();
    m_nextCursor.reset();
    m_errorMessage.reset();
    m_failedRequest.reset();
    if (reload && !m_query.isEmpty())
        startRequest(std::nullopt, false);
    else
        Q_EMIT changed();
}

void HistorySearchState::setObservesHistoryNotifications(bool observes)
{
    if (observes == bool(m_notifications))
        return;
    if (observes) {
        m_notifications = connect(&HistoryNotifications::shared(), &HistoryNotifications::historyDidChange, this,
                                  [this] { refresh(true); });
    } else {
        disconnect(m_notifications);
        m_notifications = {};
    }
}

void HistorySearchState::invalidateTasks()
{
    ++m_generation;
    if (m_requestTask)
        m_requestTask->cancel();
    m_requestTask.reset();
    cancelRefresh();
    m_refreshPending = false;
    m_isLoading = false;
    m_isLoadingMore = false;
}

void HistorySearchState::cancelRefresh()
{
    if (m_refreshTask)
        m_refreshTask->cancel();
    m_refreshTask.reset();
}

void HistorySearchState::startRequest(const std::optional<QString>& cursor, bool debounce)
{
    const quint64 generation = ++m_generation;
    const QString query = m_query;
    const qint64 limit = m_pageSize;
    const CancellationToken token;
    m_isLoading = true;
    m_isLoadingMore = cursor.has_value();
    m_errorMessage.reset();
    m_failedRequest.reset();
    m_requestTask = token;

    if (debounce && m_debounceInterval > 0) {
        QPointer<HistorySearchState> self(this);
        m_scheduler->schedule(m_debounceInterval, token, [self, query, cursor, limit, token, generation] {
            // A cancelled wait ends the job; its generation is already stale.
            if (self && !token.isCancelled())
                self->sendRequest(query, cursor, limit, token, generation);
        });
    } else {
        sendRequest(query, cursor, limit, token, generation);
    }
    Q_EMIT changed();
}

void HistorySearchState::sendRequest(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                                     const CancellationToken& cancellation, quint64 generation)
{
    QPointer<HistorySearchState> self(this);
    m_repository->searchHistory(
        query, cursor, limit, cancellation, this,
        [self, cursor, cancellation, generation](const AsyncResult<ActivityPage>& delivered) {
            if (!self)
                return;
            if (delivered.succeeded() && cancellation.isCancelled())
                self->finish(AsyncResult<ActivityPage>::failure(std::make_exception_ptr(CancellationError())),
                             cursor, generation);
            else
                self->finish(delivered, cursor, generation);
        });
}

void HistorySearchState::finish(const AsyncResult<ActivityPage>& result, const std::optional<QString>& cursor,
                                quint64 generation)
{
    if (generation != m_generation)
        return;
    m_requestTask.reset();
    m_isLoading = false;
    m_isLoadingMore = false;
    if (result.succeeded()) {
        const ActivityPage& page = result.value();
        if (!cursor) {
            m_events = page.events();
        } else {
            QSet<QString> seen;
            for (const ActivityEvent& event : std::as_const(m_events))
                seen.insert(event.id);
            for (const ActivityEvent& event : page.events()) {
                if (seen.contains(event.id))
                    continue;
                seen.insert(event.id);
                m_events.append(event);
            }
        }
        m_nextCursor = page.nextCursor();
        m_errorMessage.reset();
        m_failedRequest.reset();
    } else {
        switch (failureKind(result.error())) {
        case FailureKind::cancellation:
            break;
        case FailureKind::invalidCursor:
            if (cursor) {
                invalidate(true);
                return;
            }
            [[fallthrough]];
        case FailureKind::other:
            m_errorMessage = L10n::tr(QString::fromUtf8(kLoadFailedMessage));
            m_failedRequest = FailedRequest { cursor };
            break;
        }
    }
    if (m_refreshPending) {
        m_refreshPending = false;
        scheduleRefresh();
    }
    Q_EMIT changed();
}

void HistorySearchState::scheduleRefresh()
{
    cancelRefresh();
    const quint64 generation = m_generation;
    const CancellationToken token;
    m_refreshTask = token;
    QPointer<HistorySearchState> self(this);
    m_scheduler->schedule(m_debounceInterval, token, [self, generation, token] {
        if (token.isCancelled() || !self || self->m_generation != generation)
            return;
        self->m_refreshTask.reset();
        self->refresh(false);
    });
}

} // namespace zorvik
