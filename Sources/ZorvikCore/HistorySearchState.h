#pragma once

#include "ActivityEvent.h"
#include "CancellationToken.h"
#include "HistorySearching.h"
#include "Scheduler.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace zorvik {

/// The keyword search over all recorded history that the live-day screen
/// offers: the search text, the events found so far (page by page, newest
/// first), loading flags, the message of the last failed request and the
/// cursor of the next page. Lives on the main thread. A typed text waits for
/// the debounce interval; every request carries a generation, and a result
/// whose generation is no longer current is dropped. When history changed so
/// that the store refuses the next page's cursor, the search starts again
/// from the first page. changed() follows every visible change.
class HistorySearchState final : public QObject {
    Q_OBJECT
public:
    /// The request that failed last, for retry(): a further page (with its
    /// cursor) or the first page (no cursor).
    struct FailedRequest {
        std::optional<QString> cursor;
        bool isFirstPage() const { return !cursor.has_value(); }
        friend bool operator==(const FailedRequest&, const FailedRequest&) = default;
    };

    static constexpr qint64 minimumPageSize = 1;
    static constexpr qint64 maximumPageSize = 1000;

    /// Starts nothing. `pageSize` is clamped to 1…1000; a negative
    /// `debounceInterval` counts as zero.
    HistorySearchState(std::shared_ptr<HistorySearching> repository, qint64 pageSize, double debounceInterval,
                       std::shared_ptr<Scheduler> scheduler = Scheduler::timer(), QObject* parent = nullptr);
    ~HistorySearchState() override;

    const QString& query() const { return m_query; }
    const QList<ActivityEvent>& events() const { return m_events; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& nextCursor() const { return m_nextCursor; }
    bool hasMore() const { return m_nextCursor.has_value(); }
    qint64 pageSize() const { return m_pageSize; }
    double debounceInterval() const { return m_debounceInterval; }

    /// Takes a new search text (trimmed); a changed, non-empty text asks for
    /// its first page after the debounce interval.
    void setQuery(const QString& text);
    /// Asks for the first page again (or once the running request ends).
    /// Preserving pagination, nothing happens while more than one page is
    /// shown or a further page loads.
    void refresh(bool preservingPagination);
    /// Asks for the next page.
    void loadMore();
    /// Repeats the request that failed last.
    void retry();
    /// Ends the running request; results, cursor and message stay.
    void cancel();
    /// Forgets the results (after a deletion), and asks for the first page again when `reload`.
    void invalidate(bool reload);

    /// While on, every HistoryNotifications notice calls refresh(true).
    void setObservesHistoryNotifications(bool observes);

Q_SIGNALS:
    void changed();

private:
    void invalidateTasks();
    void startRequest(const std::optional<QString>& cursor, bool debounce);
    void sendRequest(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                     const CancellationToken& cancellation, quint64 generation);
    void finish(const AsyncResult<ActivityPage>& result, const std::optional<QString>& cursor, quint64 generation);
    void scheduleRefresh();
    void cancelRefresh();

    QString m_query;
    QList<ActivityEvent> m_events;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_nextCursor;

    std::shared_ptr<HistorySearching> m_repository;
    qint64 m_pageSize;
    double m_debounceInterval;
    std::shared_ptr<Scheduler> m_scheduler;

    std::optional<CancellationToken> m_requestTask;
    std::optional<CancellationToken> m_refreshTask;
    quint64 m_generation = 0;
    bool m_refreshPending = false;
    std::optional<FailedRequest> m_failedRequest;
    QMetaObject::Connection m_notifications;
};

} // namespace zorvik
