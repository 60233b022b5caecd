#pragma once

#include "CancellationToken.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "DayHistoryLoading.h"
#include "DayHistorySnapshot.h"
#include "DiagnosticLog.h"
#include "Scheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUuid>

#include <limits>
#include <memory>
#include <optional>

namespace zorvik {

/// What the live-day screen shows about one day: the selected day, whether a
/// load runs, the message of the last failed load and the last loaded day.
/// Lives on the main thread. Each load gets a new generation; a result whose
/// generation is no longer current is dropped. Change notices that come close
/// together become one reload after the refresh interval; a notice during a
/// load is served once that load ends. changed() follows every visible change.
class DayHistoryState final : public QObject {
    Q_OBJECT
public:
    /// Starts no load. `refreshInterval` below zero counts as zero; `uptime`
    /// measures load durations and spaces the success records.
    DayHistoryState(std::shared_ptr<DayHistoryLoading> repository, Instant date, const DayCalendar& calendar,
                    qint64 limit, double refreshInterval, DiagnosticLog& diagnostics,
                    std::shared_ptr<Scheduler> scheduler = Scheduler::timer(),
                    std::shared_ptr<Clock> uptime = nullptr, QObject* parent = nullptr);
    /// Cancels the jobs; a load still running is recorded as cancelled.
    ~DayHistoryState() override;

    /// Successful loads are recorded at most once per this many seconds of uptime.
    static constexpr double successRecordInterval = 60;

    Instant selectedDate() const { return m_selectedDate; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<DayHistorySnapshot>& snapshot() const { return m_snapshot; }

    /// The start of the calendar day that holds `date`, or `date` itself when
    /// the calendar has no day for it.
    static Instant dayStart(Instant date, const DayCalendar& calendar);

    /// Selects the day of `date` and loads it (again, when nothing is shown).
    void selectDay(Instant date);
    /// Loads the selected day now, or once the running load ends.
    void refresh();
    /// Reloads after the refresh interval; notices meanwhile fold into it.
    void historyDidChange();
    /// Ends the running load and any scheduled refresh.
    void cancel();
    /// Forgets what is shown and loads the selected day again.
    void invalidate();

    /// While on, every HistoryNotifications notice calls historyDidChange().
    void setObservesHistoryNotifications(bool observes);

Q_SIGNALS:
    void changed();

private:
    struct RunningLoad {
        CancellationToken cancellation;
        QUuid id;
        double startedAt = 0;
    };

    void invalidateTasks();
    void startLoad();
    void loadEnded(const AsyncResult<DayHistorySnapshot>& result, quint64 generation, const RunningLoad& load);
    void finish(const AsyncResult<DayHistorySnapshot>& result, quint64 generation);
    void scheduleRefresh();
    void cancelRefresh();
    qint64 elapsedMilliseconds(double startedAt) const;

    Instant m_selectedDate;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<DayHistorySnapshot> m_snapshot;

    std::shared_ptr<DayHistoryLoading> m_repository;
    DiagnosticLog& m_diagnostics;
    DayCalendar m_calendar;
    qint64 m_limit;
    double m_refreshInterval;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Clock> m_uptime;

    std::optional<RunningLoad> m_loadTask;
    std::optional<CancellationToken> m_refreshTask;
    quint64 m_generation = 0;
    bool m_refreshPending = false;
    double m_lastLoadDiagnosticAt = -std::numeric_limits<double>::infinity();
    QMetaObject::Connection m_notifications;
};

} // namespace zorvik
