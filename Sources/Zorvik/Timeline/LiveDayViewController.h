#pragma once

#include "Timeline/DayPage.h"
#include "Recaps/TimelineSummarySource.h"

#include "DayCalendar.h"
#include "DayHistoryState.h"
#include "HistorySearchState.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace zorvik {

class ActivityService;
class CapturedContentWindowController;
class ChatOverviewState;
class DayOverviewViewController;
class ElidedLabel;
class HistorySearchViewController;
class MomentNoteViewController;
class TimelineHeaderView;
class TimelineViewController;

/// The screen behind the panel's Timeline tab: load status, the day header,
/// one of the overview, the timeline and the search panel, and the search bar
/// with the add-note button. It owns the day and search states, decides what
/// is visible and when the day reloads, follows today across midnight unless
/// another day was picked, and loads recaps from a summary service when one
/// is configured (raw events otherwise). Main thread only.
class LiveDayViewController final : public QWidget, public DayPage {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<Clock> clock;
        DayCalendar calendar;
        std::shared_ptr<Scheduler> scheduler;
        /// The refresh period while active.
        int refreshMilliseconds = 60'000;
    };
    static Dependencies systemDependencies() { return { Clock::system(), DayCalendar::system(), Scheduler::timer(), 60'000 }; }

    LiveDayViewController(ActivityService& activity, DiagnosticLog& diagnostics,
                          Dependencies dependencies = systemDependencies(), QWidget* parent = nullptr);
    ~LiveDayViewController() override;

    /// Builds the details window of a recap (`showSkill`: open on its skill
    /// tab). Set by the panel, which knows the window; without it a recap row
    /// opens nothing.
    using SummaryDetailsFactory = std::function<std::unique_ptr<QWidget>(const TimelineSummary&, bool showSkill)>;
    SummaryDetailsFactory makeSummaryDetails;

    // DayPage
    QWidget* view() override { return this; }
    Instant selectedDate() const override { return m_history->selectedDate(); }
    void prepareToOpen() override;
    void setActive(bool active) override;
    void showToday() override;
    void showState(const QString& name) override;
    void setShowingChatOverview(bool showing) override;
    void setSelectedTab(int tab) override;
    void refresh() override { m_history->refresh(); }
    void inspect(const ActivityEvent& event) override;
    /// Opens the details window of `summary` and keeps it (the newest replaces the last).
    void inspectSummary(const TimelineSummary& summary, bool showSkill);
    void beginMoment(QWidget* anchor) override;
    bool hasOpenPopover() const override;
    void closePopovers() override;
    bool hasHistorySearch() const override;
    bool clearHistorySearch() override;

    /// Connects the recap source (null: raw events).
    void configureSummaries(TimelineSummarySource* service) override;
    /// Kept in step with the shown day: its snapshot after every history
    /// update, its loading state and load failure.
    ChatOverviewState* chatOverview() override { return m_chatOverview.get(); }
    void selectTimelineDay(Instant date);
    /// The day change / app activation check: follows today when asked to.
    void refreshCalendar();
    /// Saves the note's text as a moment (nothing for a blank note).
    void saveMoment();
    void cancelMoment();

    DayHistoryState& history() const { return *m_history; }
    HistorySearchState& historySearch() const { return *m_historySearch; }
    TimelineViewController* timeline() const { return m_timeline; }
    DayOverviewViewController* overview() const { return m_overview; }
    HistorySearchViewController* searchController() const { return m_searchController; }
    TimelineHeaderView* timelineHeader() const { return m_header; }
    ElidedLabel* loadLabel() const { return m_loadLabel; }
    QPushButton* retryButton() const { return m_retry; }
    QWidget* loadStatusRow() const { return m_loadStatusRow; }
    MomentNoteViewController* noteComposer() const { return m_noteComposer; }
    QPlainTextEdit* noteEditor() const;
    QWidget* summaryInspector() const { return m_summaryInspector.get(); }
    QWidget* notePopover() const { return m_notePopover; }
    QTimer* refreshTimer() const { return m_refreshTimer; }
    bool isActive() const { return m_active; }
    bool followsToday() const { return m_followsToday; }
    int selectedTab() const { return m_selectedTab; }
    bool searchIsActive() const { return m_searchIsActive; }
    const std::optional<QString>& summaryError() const { return m_summaryError; }
    quint64 summaryGeneration() const { return m_summaryGeneration; }
    bool isSummaryLoadRunning() const { return m_summaryTask.has_value(); }
    std::optional<ActivityContext> momentContext() const { return m_momentContext; }
    /// Skeleton rows to show while recaps of `day` load.
    int expectedPeriods(Instant day) const;
    /// One tick of the refresh timer.
    void refreshTick();

    /// The context of a moment written while none was captured.
    static ActivityContext manualContext();

private:
    void updateHistory();
    void updateChatOverview();
    bool usesRecaps() const;
    void updateLoadStatus();
    void updateSearchActivity();
    void refreshSummaries();
    void cancelSummaryLoad();
    void retryHistory();
    void retrySummaries();
    void headerUpdate();
    Instant now() const { return m_clock->now(); }

    ActivityService& m_activity;
    std::shared_ptr<Clock> m_clock;
    DayCalendar m_calendar;
    std::unique_ptr<DayHistoryState> m_history;
    std::unique_ptr<HistorySearchState> m_historySearch;
    std::unique_ptr<ChatOverviewState> m_chatOverview;
    /// Whether the timeline last showed recaps (else raw events).
    bool m_showsRecaps = false;
    HistorySearchViewController* m_searchController = nullptr;
    bool m_searchIsActive = false;
    bool m_showingChatOverview = false;
    TimelineViewController* m_timeline = nullptr;
    DayOverviewViewController* m_overview = nullptr;
    TimelineHeaderView* m_header = nullptr;
    ElidedLabel* m_loadLabel = nullptr;
    QPushButton* m_retry = nullptr;
    QWidget* m_loadStatusRow = nullptr;
    QWidget* m_searchBarRow = nullptr;
    QPointer<QWidget> m_notePopover;
    MomentNoteViewController* m_noteComposer = nullptr;
    std::unique_ptr<QWidget> m_summaryInspector;
    std::optional<ActivityContext> m_momentContext;
    QPointer<CapturedContentWindowController> m_inspector;
    QPointer<TimelineSummarySource> m_summaryService;
    QMetaObject::Connection m_summaryObserver;
    std::optional<CancellationToken> m_summaryTask;
    quint64 m_summaryGeneration = 0;
    bool m_summaryRefreshPending = false;
    std::optional<QString> m_summaryError;
    bool m_active = false;
    QTimer* m_refreshTimer = nullptr;
    int m_refreshMilliseconds;
    std::optional<Instant> m_timelineDay;
    std::optional<Instant> m_overviewDay;
    int m_selectedTab = 0;
    bool m_followsToday = true;
};

} // namespace zorvik
