#pragma once

#include "ActivityStore.h"
#include "DayHistoryLoading.h"
#include "HistorySearching.h"
#include "SerialQueue.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

namespace zorvik {

/// The app's one owner of the read-write activity store, and the road by
/// which the live-day screen reads history. Its operations run one at a time
/// on its own serial queue "app.zorvik.history": a call that arrives while
/// another runs waits for it. The store it opens is kept for the
/// repository's life; a failed open keeps nothing, so the next call tries
/// again.
///
/// Each operation has a blocking form (which waits for the queue; not for the
/// main thread) and an asynchronous form whose completion runs on the
/// owner's thread.
class HistoryRepository final : public DayHistoryLoading, public HistorySearching {
public:
    /// The range a history search covers: 0001-01-01 to 4001-01-01 (UTC).
    static constexpr Instant distantPast = -62135596800.0;
    static constexpr Instant distantFuture = 64092211200.0;

    /// Opens nothing. `clock` gives the current time of capture coverage.
    explicit HistoryRepository(const QUrl& url, std::shared_ptr<Clock> clock = Clock::system());
    ~HistoryRepository() override;
    HistoryRepository(const HistoryRepository&) = delete;
    HistoryRepository& operator=(const HistoryRepository&) = delete;

    QUrl url() const { return m_url; }

    /// For shut-down: an opening in progress stops between its batches (what
    /// it committed stays for the next start), and no later call opens the
    /// store; a store already open stays usable. Safe from any thread.
    void close();

    /// Opens the store, prunes the history before `pruneBefore` when given,
    /// and sweeps unreferenced appshot images (a sweep failure is ignored).
    std::shared_ptr<ActivityStore> prepare(std::optional<Instant> pruneBefore,
                                           const CancellationToken& cancellation = CancellationToken::none());
    /// The day that holds `date`, with the capture coverage of the whole day
    /// computed now.
    DayHistorySnapshot loadDay(Instant date, const DayCalendar& calendar, qint64 limit,
                               const CancellationToken& cancellation = CancellationToken::none());
    /// Each application's latest content event, for the `limit` applications with the newest.
    QHash<QString, ActivityEvent> latestContentEvents(qint64 limit,
                                                      const CancellationToken& cancellation = CancellationToken::none());
    /// One page of the keyword search over all recorded time, captured text included.
    ActivityPage searchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                               const CancellationToken& cancellation = CancellationToken::none());

    void prepare(std::optional<Instant> pruneBefore, const CancellationToken& cancellation, QObject* owner,
                 AsyncCompletion<std::shared_ptr<ActivityStore>> completion);
    void loadDay(Instant date, const DayCalendar& calendar, qint64 limit, const CancellationToken& cancellation,
                 QObject* owner, AsyncCompletion<DayHistorySnapshot> completion) override;
    void latestContentEvents(qint64 limit, const CancellationToken& cancellation, QObject* owner,
                             AsyncCompletion<QHash<QString, ActivityEvent>> completion);
    void searchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                       const CancellationToken& cancellation, QObject* owner,
                       AsyncCompletion<ActivityPage> completion) override;

private:
    /// The kept store, opened first when there is none. On the queue only.
    std::shared_ptr<ActivityStore> openStore(const CancellationToken& cancellation);

    std::shared_ptr<ActivityStore> runPrepare(std::optional<Instant> pruneBefore,
                                              const CancellationToken& cancellation);
    DayHistorySnapshot runLoadDay(Instant date, const DayCalendar& calendar, qint64 limit,
                                  const CancellationToken& cancellation);
    QHash<QString, ActivityEvent> runLatestContentEvents(qint64 limit, const CancellationToken& cancellation);
    ActivityPage runSearchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                                  const CancellationToken& cancellation);

    /// Runs `body` on the queue and hands its outcome to `completion` on the owner's thread.
    template <typename T, typename Body>
    void submit(QObject* owner, AsyncCompletion<T> completion, Body body);

    QUrl m_url;
    std::shared_ptr<Clock> m_clock;
    // Touched only on m_queue.
    std::shared_ptr<ActivityStore> m_store;
    /// Cancelled by close(): work still queued then opens nothing.
    CancellationToken m_closing;
    // Last, so that queued work finishes while the fields above still live.
    SerialQueue m_queue;
};

} // namespace zorvik
