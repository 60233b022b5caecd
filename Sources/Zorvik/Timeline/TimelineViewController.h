#pragma once

#include "TimelineEventCell.h"
#include "TimelineRowModel.h"
#include "TimelineTableView.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace zorvik {

class ActionButton;
class TimelineGapCell;
class TimelineSkeletonView;
class TimelineSummaryCell;

/// The day timeline: one card holding a table of rows, newest first, in
/// summary mode (a day's period recaps, moments, appshots and recording gaps)
/// or raw mode (recorded events and gaps), with its empty text and the
/// loading skeleton. Main thread only.
class TimelineViewController : public QWidget, private TimelineTableDataSource {
    Q_OBJECT
public:
    explicit TimelineViewController(QWidget* parent = nullptr, DayCalendar calendar = DayCalendar::system());
    ~TimelineViewController() override;

    // What the owner is told. Each may be set at any time.
    std::function<void(const ActivityEvent&)> onDelete;
    std::function<void(const ActivityEvent&)> onInspect;
    std::function<void(const TimelineSummary&)> onInspectSummary;
    std::function<void(const TimelineSummary&)> onInspectSkill;
    std::function<void()> onAddNote;
    /// Hands each event cell the event's appshot thumbnail (completion on the main thread).
    TimelineEventCell::ThumbnailLoader loadAppshotThumbnail;
    /// The owner's bookkeeping of the period length it last showed.
    int summaryIntervalMinutes = 30;

    /// Summary mode for `day`. Moments may hold any events: only moments and
    /// appshots of that day are kept; `summaries` newest first.
    void updateSummaries(const QList<TimelineSummary>& summaries, Instant day, const QList<ActivityEvent>& moments,
                         const QList<CaptureCoverage::Gap>& gaps, bool reset);
    /// Raw mode: `events` newest first (at most 200 are shown).
    void updateEvents(const QList<ActivityEvent>& events, const QList<CaptureCoverage::Gap>& gaps, bool reset);
    /// Shows (or hides) the skeleton in place of the table; `expectedPeriods`
    /// sets its row count whether loading or not.
    void setLoading(bool loading, std::optional<int> expectedPeriods, std::function<void()> onRetry);
    void setLoadingProgress(qint64 finished, qint64 total);
    /// The skeleton's failure look; the skeleton stays until loading ends.
    void showLoadingFailure(const QString& message, std::function<void()> onRetry);
    /// Whether the owner shows that the day could not be loaded: meanwhile an
    /// empty day is no day without records, and the empty-state text stays hidden.
    void setLoadFailureShown(bool shown);
    bool isLoadFailureShown() const { return m_loadFailureShown; }

    /// The add-note button ("timeline-add-note"); the owner places it.
    ActionButton* addNoteButton() const { return m_addNote; }
    TimelineTableView* tableView() const { return m_table; }
    QLabel* emptyLabel() const { return m_emptyLabel; }
    TimelineSkeletonView* skeleton() const { return m_skeleton; }
    const QList<TimelineRow>& rows() const { return m_rows; }
    const QList<ActivityEvent>& events() const { return m_model.events(); }
    const QList<TimelineSummary>& summaries() const { return m_model.summaries(); }
    const QList<ActivityEvent>& moments() const { return m_model.moments(); }
    const QList<CaptureCoverage::Gap>& gaps() const { return m_model.gaps(); }
    std::optional<Instant> summaryDay() const { return m_model.summaryDay(); }
    bool isLoading() const { return m_isLoading; }
    /// True while the day-change swap plays.
    bool isSwappingDay() const { return m_isSwappingDay; }
    /// How many rows were measured so far (each new or changed row once per width).
    int measureCount() const { return m_measureCount; }
    /// The text shown for a time in the time column ("HH:mm").
    QString timeText(Instant instant) const;

    /// Told the hour at the top of the viewport in summary mode (absent: none), on changes only.
    std::function<void(std::optional<int>)> onVisibleHourChange;
    std::optional<int> visibleHour() const { return m_visibleHour; }
    /// Scrolls to the row of `hour` of the shown day: a gap row of that hour
    /// first, else a summary of it, the earliest when several. False (and no
    /// change) when the hour is outside 0…23, in raw mode or when none is found.
    bool revealSummary(int hour, const DayCalendar& calendar, bool animated);
    /// An animated reveal is running.
    bool isRevealAnimating() const { return m_animatedHour.has_value(); }
    /// Stops a running animated reveal where it stands.
    void cancelScrollAnimation();
    /// The parts of `day` that the clock shows as `hour`: two on a day with a
    /// repeated hour, none for a skipped one.
    static QList<std::pair<Instant, Instant>> hourParts(Instant day, int hour, const DayCalendar& calendar);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ScrollAnchor {
        bool isAtTop = true;
        QList<std::pair<QString, int>> rowOffsets;
    };
    struct CachedHeight {
        TimelineRow row;
        int width = 0;
        int height = 0;
    };

    // TimelineTableDataSource
    int rowCount() const override { return int(m_rows.size()); }
    QString rowID(int row) const override;
    int rowHeight(int row, int width) override;
    QString reuseIdentifier(int row) const override;
    QWidget* makeCell(const QString& reuseIdentifier) override;
    void configureCell(QWidget* cell, int row) override;

    void apply(QList<TimelineRow> rows, bool reset);
    void revealDayChangeIfNeeded(bool hasContent);
    void updateEmptyState();
    ScrollAnchor captureScrollAnchor() const;
    void restoreScrollAnchor(const ScrollAnchor& anchor);
    QHash<QString, int> visibleRowPositions() const;
    void animateVisibleRows(const QHash<QString, int>& before, const QSet<QString>& previousIDs);
    void widthChanged(int width);
    bool mayAnimate() const;
    std::optional<int> firstVisibleTimedRow() const;
    void updateVisibleHour();
    void viewportDidChange();
    void scrollToSummary(int y, int hour, bool animated);
    void rememberReveal(int hour);

    TimelineRowModel m_model;
    QList<TimelineRow> m_rows;
    QList<QString> m_rowIDs;
    QHash<QString, CachedHeight> m_heightCache;
    int m_lastWidth = 0;
    int m_measureCount = 0;
    bool m_applyingUpdate = false;
    bool m_isLoading = false;
    bool m_loadFailureShown = false;
    bool m_isSwappingDay = false;

    ActionButton* m_addNote;
    TimelineTableView* m_table;
    QLabel* m_emptyLabel;
    TimelineSkeletonView* m_skeleton;
    std::unique_ptr<TimelineSummaryCell> m_summarySizingCell;
    std::unique_ptr<TimelineGapCell> m_gapSizingCell;
    QPointer<QVariantAnimation> m_rowAnimation;
    std::optional<int> m_visibleHour;
    std::optional<std::pair<int, QString>> m_revealedHour;
    std::optional<int> m_animatedHour;
    quint64 m_scrollAnimationID = 0;
    QPointer<QVariantAnimation> m_scrollAnimation;
    int m_lastViewportTop = 0;
    QSize m_lastViewportSize;
    int m_visibleHourUpdateDepth = 0;
};

} // namespace zorvik
