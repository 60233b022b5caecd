#include "HistoryRepository.h"

#include "Dispatch.h"

#include <QThread>

#include <cmath>

namespace zorvik {

HistoryRepository::HistoryRepository(const QUrl& url, std::shared_ptr<Clock> clock)
    : m_url(url), m_clock(clock ? std::move(clock) : Clock::system()), m_queue(QStringLiteral("app.zorvik.history"))
{
}

HistoryRepository::~HistoryRepository()
{
    // An opening that still builds the search index stops at its next batch,
    // so the queue's join below does not wait for the whole build.
    close();
}

void HistoryRepository::close() { m_closing.cancel(); }

template <typename T, typename Body>
void HistoryRepository::submit(QObject* owner, AsyncCompletion<T> completion, Body body)
{
    if (!owner) {
        m_queue.async([completion = std::move(completion), body = std::move(body)]() mutable {
            AsyncResult<T> result = AsyncResult<T>::capture(body);
            if (completion)
                completion(std::move(result));
        });
        return;
    }
    // The owner may go away while the work runs; the relay stays until it has
    // delivered, and checks the owner on the owner's own thread.
    QPointer<QObject> guard(owner);
    auto* relay = new QObject;
    if (relay->thread() != owner->thread())
        relay->moveToThread(owner->thread());
    m_queue.async([relay, guard, completion = std::move(completion), body = std::move(body)]() mutable {
        AsyncResult<T> result = AsyncResult<T>::capture(body);
        Dispatch::toOwner(relay, [relay, guard, completion = std::move(completion), result = std::move(result)] {
            if (guard && completion)
                completion(result);
            relay->deleteLater();
        });
    });
}

std::shared_ptr<ActivityStore> HistoryRepository::openStore(const CancellationToken& cancellation)
{
    cancellation.check();
    if (!m_store) {
        m_closing.check();
        m_store = std::make_shared<ActivityStore>(m_url, ActivityStore::AccessMode::readWrite, m_clock,
                                                  cancellation.linkedTo(m_closing));
    }
    return m_store;
}

std::shared_ptr<ActivityStore> HistoryRepository::runPrepare(std::optional<Instant> pruneBefore,
                                                             const CancellationToken& cancellation)
{
    std::shared_ptr<ActivityStore> store = openStore(cancellation);
    if (pruneBefore)
        store->prune(*pruneBefore);
    try {
        store->removeOrphanedAppshotImages();
    } catch (...) {
        // Left-over image files are swept again on the next opening.
    }
    return store;
}

DayHistorySnapshot HistoryRepository::runLoadDay(Instant date, const DayCalendar& calendar, qint64 limit,
                                                 const CancellationToken& cancellation)
{
    std::shared_ptr<ActivityStore> store = openStore(cancellation);
    DayHistorySnapshot snapshot = store->dayHistory(date, calendar, limit);
    const Instant start = calendar.startOfDay(date);
    const Instant end = calendar.startOfNextDay(date);
    if (!std::isfinite(start) || !std::isfinite(end) || !(start < end))
        throw ActivityStoreError::invalidDate();
    snapshot.captureCoverage = store->captureCoverage(start, end, m_clock->now(), std::nullopt);
    cancellation.check();
    return snapshot;
}

QHash<QString, ActivityEvent> HistoryRepository::runLatestContentEvents(qint64 limit,
                                                                        const CancellationToken& cancellation)
{
    std::shared_ptr<ActivityStore> store = openStore(cancellation);
    QHash<QString, ActivityEvent> events = store->latestContentEvents(limit);
    cancellation.check();
    return events;
}

ActivityPage HistoryRepository::runSearchHistory(const QString& query, const std::optional<QString>& cursor,
                                                 qint64 limit, const CancellationToken& cancellation)
{
    std::shared_ptr<ActivityStore> store = openStore(cancellation);
    ActivityPage page = store->activityPage(distantPast, distantFuture, cursor, limit, query, std::nullopt,
                                            /*includeContentInSearch*/ true, std::nullopt, std::nullopt,
                                            cancellation);
    cancellation.check();
    return page;
}

std::shared_ptr<ActivityStore> HistoryRepository::prepare(std::optional<Instant> pruneBefore,
                                                          const CancellationToken& cancellation)
{
    return m_queue.sync([&] { return runPrepare(pruneBefore, cancellation); });
}

DayHistorySnapshot HistoryRepository::loadDay(Instant date, const DayCalendar& calendar, qint64 limit,
                                              const CancellationToken& cancellation)
{
    return m_queue.sync([&] { return runLoadDay(date, calendar, limit, cancellation); });
}

QHash<QString, ActivityEvent> HistoryRepository::latestContentEvents(qint64 limit,
                                                                     const CancellationToken& cancellation)
{
    return m_queue.sync([&] { return runLatestContentEvents(limit, cancellation); });
}

ActivityPage HistoryRepository::searchHistory(const QString& query, const std::optional<QString>& cursor,
                                              qint64 limit, const CancellationToken& cancellation)
{
    return m_queue.sync([&] { return runSearchHistory(query, cursor, limit, cancellation); });
}

void HistoryRepository::prepare(std::optional<Instant> pruneBefore, const CancellationToken& cancellation,
                                QObject* owner, AsyncCompletion<std::shared_ptr<ActivityStore>> completion)
{
    submit<std::shared_ptr<ActivityStore>>(owner, std::move(completion), [this, pruneBefore, cancellation] {
        return runPrepare(pruneBefore, cancellation);
    });
}

void HistoryRepository::loadDay(Instant date, const DayCalendar& calendar, qint64 limit,
                                const CancellationToken& cancellation, QObject* owner,
                                AsyncCompletion<DayHistorySnapshot> completion)
{
    submit<DayHistorySnapshot>(owner, std::move(completion), [this, date, calendar, limit, cancellation] {
        return runLoadDay(date, calendar, limit, cancellation);
    });
}

void HistoryRepository::latestContentEvents(qint64 limit, const CancellationToken& cancellation, QObject* owner,
                                            AsyncCompletion<QHash<QString, ActivityEvent>> completion)
{
    submit<QHash<QString, ActivityEvent>>(owner, std::move(completion), [this, limit, cancellation] {
        return runLatestContentEvents(limit, cancellation);
    });
}

void HistoryRepository::searchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                                      const CancellationToken& cancellation, QObject* owner,
                                      AsyncCompletion<ActivityPage> completion)
{
    submit<ActivityPage>(owner, std::move(completion), [this, query, cursor, limit, cancellation] {
        return runSearchHistory(query, cursor, limit, cancellation);
    });
}

} // namespace zorvik
