#pragma once

#include "Platform/WallClockChanges.h"
#include "Recording/BackgroundService.h"
#include "Recaps/MorningNoteLoader.h"
#include "Recaps/TimelineSummaryLoader.h"

#include "AIConfiguration.h"
#include "CancellationToken.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "SavedMorningNote.h"
#include "Scheduler.h"
#include "UserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

namespace zorvik {



class ActivityService;
class AIService;

/// Once a day from 06:00, a short model-written note about the previous day:
/// a saved note that still fits is reused, otherwise one attempt is made per
/// day, settings, language and time zone. Nothing in the app starts it yet;
/// unstarted it only keeps its readiness, attempt records and suppression current.
///
/// Main thread only; the store and file work runs on a serial loader queue.
class MorningNoteService final : public QObject, public BackgroundService {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Scheduler> scheduler;
        std::optional<DayCalendar> calendar;
        /// Default: the desktop's (a change looks at the day again and re-arms the timer).
        QPointer<WallClockChanges> wallClock;
    };

    static constexpr const char* suppressedUntilKey = "morningNoteSuppressedUntil";
    static constexpr const char* attemptedDayKey = "morningNoteAttemptedDay";
    static constexpr const char* attemptedTimeZoneKey = "morningNoteAttemptedTimeZone";
    static constexpr const char* attemptedLanguageKey = "morningNoteAttemptedLanguage";
    static constexpr const char* attemptedConfigurationKey = "morningNoteAttemptedConfiguration";
    static constexpr int morningHour = 6;

    MorningNoteService(ActivityService& activity, AIService& ai, UserDefaults defaults, Dependencies dependencies = {},
                       QObject* parent = nullptr);
    ~MorningNoteService() override;

    const std::optional<SavedMorningNote>& note() const { return m_note; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool needsConfiguration() const { return m_needsConfiguration; }
    std::optional<bool> hasPreviousDayActivity() const { return m_hasPreviousDayActivity; }
    bool isWaitingForMorning() const { return m_isWaitingForMorning; }
    bool isPausedUntilTomorrow() const { return m_isPausedUntilTomorrow; }
    std::optional<Instant> nextScheduledAt() const { return m_nextScheduledAt; }

    bool isStarted() const override { return m_isStarted; }
    /// Marks the service started and refreshes.
    void start() override;
    /// Stops the timer and any run; a note already shown stays.
    void stop() override;
    /// Re-evaluates the morning and starts a run when one is due; nothing while not started.
    void refresh();

    /// The first 06:00 strictly after `after`.
    Instant nextMorning(Instant after) const;

Q_SIGNALS:
    /// "Zorvik.MorningNoteService.didChange".
    void didChange();

private:
    struct Run {
        QUuid generation;
        AIConfiguration configuration;
        std::shared_ptr<ActivityStore> store;
        Instant yesterday = 0;
        Instant now = 0;
        Instant today = 0;
        QString zone;
    };

    void updateReadiness();
    void invalidate(bool clearNote);
    void clearUntilNextMorning();
    void scheduleBoundary(Instant now);
    bool isSuppressed(Instant at) const;
    bool hasAttempted(Instant day, const QString& zone) const;
    void resetAttempts();
    bool isCurrent(const Run& run) const;
    void startRun();
    void afterPreparation(const Run& run, const PreparedMorningNote& prepared);
    void settle(const Run& run, bool withMessage);
    void fail(const Run& run, std::exception_ptr error);
    void finish(const Run& run);

    ActivityService& m_activity;
    AIService& m_ai;
    UserDefaults m_defaults;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Scheduler> m_scheduler;
    DayCalendar m_calendar;
    TimelineSummaryLoader m_loader;

    std::optional<SavedMorningNote> m_note;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_needsConfiguration = false;
    std::optional<bool> m_hasPreviousDayActivity;
    bool m_isWaitingForMorning = false;
    bool m_isPausedUntilTomorrow = false;
    std::optional<Instant> m_nextScheduledAt;

    std::optional<CancellationToken> m_timer;
    std::optional<CancellationToken> m_task;
    QUuid m_generation = QUuid::createUuid();
    bool m_isStarted = false;
    std::optional<Instant> m_displayDay;
    std::optional<QString> m_displayTimeZone;
    std::optional<Instant> m_settledDay;
    AIConfiguration m_lastConfiguration;
    bool m_historyWasReady = false;
};

} // namespace zorvik
