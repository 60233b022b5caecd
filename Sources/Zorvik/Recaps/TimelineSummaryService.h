#pragma once

#include "Platform/WallClockChanges.h"
#include "Recording/BackgroundService.h"
#include "Recaps/TimelineSummaryLoader.h"

#include "AIConfiguration.h"
#include "AsyncResult.h"
#include "CancellationToken.h"
#include "CaptureCoverage.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "SavedTimelineNarrative.h"
#include "Scheduler.h"
#include "TimelineNarrativeInput.h"
#include "TimelineSummary.h"
#include "UserDefaults.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <memory>
#include <optional>

namespace zorvik {



class ActivityService;
class ActivityStore;
class AIService;

/// A day's periods as the timeline shows them: recaps where they exist,
/// placeholders that say why not elsewhere.
struct TimelineDaySnapshot {
    QList<TimelineSummary> summaries;
    QList<int> hourlyEventCounts; ///< one per hour from midnight
    std::optional<CaptureCoverage> captureCoverage;
};

/// Keeps a short model-written recap for every finished period of the days
/// that are asked about. One request runs at a time, oldest first; results
/// are kept only for the history revision, settings and language they were
/// made under, in the saved-results file next to the history.
///
/// Main thread only. The store and file work runs on the recap loader.
class TimelineSummaryService final : public QObject, public BackgroundService {
    Q_OBJECT
public:
    struct Progress {
        /// Periods of the day last asked about that need no more work.
        qint64 finished = 0;
        qint64 total = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    struct Dependencies {
        /// Default: the system clock.
        std::shared_ptr<Clock> clock;
        /// Default: the event-loop timers.
        std::shared_ptr<Scheduler> scheduler;
        /// Default: the system zone.
        std::optional<DayCalendar> calendar;
        /// Default: the desktop's (the boundary timer is armed again on every change).
        QPointer<WallClockChanges> wallClock;
    };

    static constexpr const char* intervalKey = "timelineSummaryIntervalMinutes";
    static constexpr const char* automaticKey = "automaticAISummariesEnabled";
    /// Rebuilds of today wait this long, so that a burst of changes costs one.
    static constexpr double refreshDelay = 0.35;
    /// Queued periods older than this are dropped at a boundary.
    static constexpr double pendingLifetime = 604800;
    static QList<qint64> supportedIntervals();

    TimelineSummaryService(ActivityService& activity, AIService& ai, UserDefaults defaults,
                           Dependencies dependencies = {}, QObject* parent = nullptr);
    ~TimelineSummaryService() override;

    qint64 intervalMinutes() const { return m_intervalMinutes; }
    bool automaticAISummariesEnabled() const { return m_automaticEnabled; }
    Progress progress() const { return m_progress; }
    /// A usable configuration with its API key saved.
    bool modelIsReady() const { return m_modelIsReady; }
    /// The boundary the timer waits for, while started.
    std::optional<Instant> nextScheduledAt() const { return m_nextScheduledAt; }

    bool isStarted() const override { return m_isStarted; }
    /// Outside preview: arms the boundary timer and rebuilds today. A second call does nothing.
    void start() override;
    /// Stops the timer and the queue; saved recaps stay in memory.
    void stop() override;

    void setInterval(qint64 minutes);
    void setAutomaticAIEnabled(bool enabled);

    /// The periods of the day containing `day`, answered on the main thread
    /// (never before this call returns). Fails with AIError::historyChanged
    /// when the history, the settings or the service moved meanwhile, with
    /// CancellationError once `cancellation` is cancelled, and with the
    /// loader's errors. Callable whether or not the service is started.
    void timeline(Instant day, AsyncCompletion<TimelineDaySnapshot> completion,
                  CancellationToken cancellation = CancellationToken());

    /// Waits for the loader's queue (tests).
    void drainLoader() { m_loader.drain(); }

Q_SIGNALS:
    /// "Zorvik.TimelineSummaryService.didChange": ask timeline() again.
    void didChange();

private:
    struct Pending {
        TimelineSummary summary;
        TimelineNarrativeInput input;
        qint64 revision = 0;
        AIConfiguration configuration;
        std::shared_ptr<ActivityStore> store;
        QString key() const;
    };

    static QString requestKey(const TimelineSummary& summary, qint64 revision);
    static QString languageCode();
    void invalidate(bool clearMemory);
    void refresh();
    void scheduleBoundary();
    void boundaryReached();
    /// The wall clock moved (set, woke from sleep, new zone): a boundary that
    /// passed meanwhile is reached now, else the timer waits for the next one anew.
    void wallClockChanged();
    void generateNext();
    void finishGeneration(const QUuid& generation, const QString& key, std::exception_ptr error);
    TimelineDaySnapshot resolve(PreparedTimelineDay prepared, Instant day, const AIConfiguration& configuration,
                                const std::shared_ptr<ActivityStore>& store);

    ActivityService& m_activity;
    AIService& m_ai;
    UserDefaults m_defaults;
    TimelineSummaryLoader m_loader;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Scheduler> m_scheduler;
    DayCalendar m_calendar;

    std::optional<CancellationToken> m_timer;
    std::optional<CancellationToken> m_refreshTask;
    std::optional<CancellationToken> m_generationTask;
    QUuid m_generation = QUuid::createUuid();
    QList<Pending> m_pending;
    QSet<QString> m_attempted;
    QSet<QString> m_failed;
    std::optional<QString> m_currentID;
    QHash<QString, SavedTimelineNarrative> m_savedInMemory;
    AIConfiguration m_lastConfiguration;
    bool m_historyWasReady = false;
    bool m_modelIsReady = false;
    bool m_isStarted = false;
    std::optional<Instant> m_progressDay;
    std::optional<Instant> m_automaticSuppressedUntil;
    qint64 m_intervalMinutes = 30;
    bool m_automaticEnabled = true;
    std::optional<Instant> m_nextScheduledAt;
    Progress m_progress;
};

} // namespace zorvik
