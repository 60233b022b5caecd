#pragma once

#include "AIConfiguration.h"
#include "CancellationToken.h"
#include "Clock.h"
#include "Scheduler.h"
#include "TodoItem.h"
#include "UserDefaults.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <exception>
#include <memory>
#include <optional>

namespace zorvik {

class AIService;

/// The to-do suggestions the model draws from the day's history: when the
/// list is refreshed (a check every minute against the chosen interval, a
/// retry delay after a failure, a forced refresh), what is shown meanwhile,
/// and the user's ticks. The model work and the to-do file are the AI facade's.
///
/// Main thread only; results that arrive after an invalidation are dropped.
class TomorrowSuggestionsService final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        /// Default: the system clock.
        std::shared_ptr<Clock> clock;
        /// Default: the event-loop timers.
        std::shared_ptr<Scheduler> scheduler;
    };

    static constexpr const char* refreshHoursKey = "todoRefreshHours";
    static constexpr double checkInterval = 60;
    static constexpr double retryDelay = 900;
    /// 6, 12 or 24 hours as stored, anything else 12, in seconds.
    static double refreshInterval(const UserDefaults& defaults);

    TomorrowSuggestionsService(AIService& ai, UserDefaults defaults, bool allowsAutomaticRefresh,
                               Dependencies dependencies = {}, QObject* parent = nullptr);
    ~TomorrowSuggestionsService() override;

    const QList<TodoItem>& items() const { return m_items; }
    const std::optional<QString>& completionError() const { return m_completionError; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& failureSummary() const { return m_failureSummary; }
    bool needsConfiguration() const { return m_needsConfiguration; }
    /// Whether the minute check runs.
    bool isStarted() const { return m_timer.has_value(); }

    /// Starts the minute check and runs one check now; a second call does nothing.
    void start();
    /// Checks whether the list is due (always, when forced) and refreshes it.
    /// `date` is the moment of the check and the day that is read. A cancelled
    /// `cancellation` drops the outcome silently.
    void refresh(Instant date, bool force, CancellationToken cancellation = CancellationToken());
    /// Completed items become pending, every other one completed.
    void toggleCompletion(const QUuid& id);

Q_SIGNALS:
    /// One of the six visible fields changed.
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);
    void updateReadiness();
    void invalidate();
    void tick();
    /// A failed refresh: its summary and description, and the next automatic attempt 15 minutes on.
    void showFailure(std::exception_ptr error, Instant date);

    AIService& m_ai;
    UserDefaults m_defaults;
    bool m_allowsAutomaticRefresh;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Scheduler> m_scheduler;

    QList<TodoItem> m_items;
    std::optional<QString> m_completionError;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_failureSummary;
    bool m_needsConfiguration = false;

    std::optional<CancellationToken> m_timer;
    std::optional<Instant> m_updatedAt;
    std::optional<Instant> m_retryAfter;
    /// A check asked for before the history was open (forced or not).
    std::optional<bool> m_waitsForHistory;
    QUuid m_generation = QUuid::createUuid();
    AIConfiguration m_configuration;
};

} // namespace zorvik
