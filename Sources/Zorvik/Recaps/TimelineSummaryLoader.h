#pragma once

#include "AIConfiguration.h"
#include "AsyncResult.h"
#include "CancellationToken.h"
#include "CaptureCoverage.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "Dispatch.h"
#include "SavedTimelineNarrative.h"
#include "SerialQueue.h"
#include "TimelineNarrativeInput.h"
#include "TimelineSummary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class ActivityStore;

/// One day as the recap service needs it: its periods, hourly counts, gaps,
/// the saved recaps of its history revision and one model input per finished period.
struct PreparedTimelineDay {
    QList<TimelineSummary> summaries;
    QList<int> hourlyEventCounts; ///< one per hour from midnight
    std::optional<CaptureCoverage> captureCoverage;
    QHash<QString, TimelineNarrativeInput> inputs;
    qint64 revision = 0;
    QList<SavedTimelineNarrative> saved;
};

/// Every store and file step of the recaps, one at a time on its own serial
/// queue. It keeps no state: each call reads what it needs afresh.
class TimelineSummaryLoader final {
public:
    /// Events read per page of a day.
    static constexpr qint64 pageSize = 1000;
    /// Records and encoded bytes one period may send to the model.
    static constexpr qsizetype maximumRecords = 80;
    static constexpr qint64 maximumRecordBytes = 99999;
    static constexpr qint64 contentLimit = 500;
    /// Earlier recaps given as context: how many, how far back, how long.
    static constexpr qsizetype maximumRecentSummaries = 3;
    static constexpr double recentWindowSeconds = 21600;
    static constexpr qsizetype recentTitleLimit = 80;
    static constexpr qsizetype recentBodyLimit = 600;

    TimelineSummaryLoader();

    /// Reads the day containing `day` (blocking; call on the loader's queue or
    /// in a test). Throws ActivityStoreError::invalidDate, AIError::historyChanged
    /// when the history moved while it was read, CancellationError and the
    /// store's errors. A missing or damaged results file means no saved recaps.
    static PreparedTimelineDay prepare(ActivityStore& store, Instant day, qint64 minutes,
                                       const AIConfiguration& configuration, Instant now, const DayCalendar& calendar,
                                       const CancellationToken& cancellation = CancellationToken::none(),
                                       const std::function<void()>& afterPage = {});
    /// Keeps one recap while its history revision and source events are
    /// unchanged; undoes the write (and throws) when the history moved or the
    /// caller cancelled meanwhile. `now` is read for the purge after a move.
    /// `afterWrite` runs right after the file was written (tests move the history there).
    static void save(const SavedTimelineNarrative& saved, ActivityStore& store, const Clock& clock,
                     const CancellationToken& cancellation = CancellationToken::none(),
                     const std::function<void()>& afterWrite = {});
    /// The folder of the saved results next to the store's database.
    static QString resultsFolder(const ActivityStore& store);

    /// Runs `work` on the loader's queue; `done` gets its outcome on the
    /// main thread, unless `owner` is gone by then.
    template <typename T>
    void run(QObject* owner, std::function<T()> work, std::function<void(AsyncResult<T>)> done)
    {
        QPointer<QObject> guard(owner);
        m_queue->async([guard, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<AsyncResult<T>>(AsyncResult<T>::capture(work));
            Dispatch::toMain([guard, result, done = std::move(done)] {
                if (guard)
                    done(std::move(*result));
            });
        });
    }

    /// Waits until everything queued so far has run (tests, shut-down).
    void drain() { m_queue->drain(); }

private:
    std::shared_ptr<SerialQueue> m_queue;
};

} // namespace zorvik
