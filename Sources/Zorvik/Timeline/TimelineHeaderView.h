#pragma once

#include "TimelineCalendarViewController.h"

#include "CaptureCoverage.h"
#include "Clock.h"
#include "DayCalendar.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace zorvik {

class ActionButton;
class ElidedLabel;
class HourlyActivityView;
class PaperSpiritView;

/// One day of the header's week strip: the day number in a circle that fills
/// with amber as it is selected, with a breathing dot under today's number.
class TimelineDayButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TimelineDayButton(QWidget* parent = nullptr);

    Instant date = 0;
    bool isToday = false;

    qreal selectionMix() const { return m_selectionMix; }
    void setSelectionMix(qreal mix);
    void setSelected(bool selected, bool animated);
    /// Today's dot colour for the current selection amount.
    QColor todayDotColor() const;
    bool isBreathing() const;
    QSize sizeHint() const override { return { 36, 36 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateBreathe();

    qreal m_selectionMix = 0;
    bool m_hovered = false;
    qreal m_dotOpacity = 1;
    QPointer<QVariantAnimation> m_selectionAnimation;
    QPointer<QVariantAnimation> m_breathe;
};

/// The card at the top of the Timeline tab: the selected day large, the week
/// strip of the seven days ending today, the calendar button and the hourly
/// bars. It keeps only the selected day and the start of today; its owner
/// pushes everything else. Main thread only.
class TimelineHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit TimelineHeaderView(QWidget* parent = nullptr, DayCalendar calendar = DayCalendar::system(),
                                std::shared_ptr<Clock> clock = Clock::system());
    ~TimelineHeaderView() override;

    std::function<void(Instant)> onSelectDay;
    std::function<bool(int hour)> onSelectHour;

    /// Shows the day of `selectedDate`; the strip ends with the day of `now`.
    void update(Instant selectedDate, Instant now);
    /// The day's hourly counts and recording coverage (absent: unknown).
    void updateActivity(const QList<int>& hourlyEventCounts, const std::optional<CaptureCoverage>& coverage,
                        std::optional<Instant> day);
    /// Marks the hour the timeline shows (none when absent or outside 0…23).
    void highlight(std::optional<int> hour);

    void toggleCalendar();
    bool isCalendarShown() const;
    void closeCalendar();
    /// The calendar of the last opening (kept after it closes).
    TimelineCalendarViewController* calendarController() const { return m_calendarController; }
    QWidget* calendarPopover() const { return m_popover; }

    ElidedLabel* dayNumber() const { return m_dayNumber; }
    ElidedLabel* weekday() const { return m_weekday; }
    ElidedLabel* month() const { return m_month; }
    ActionButton* calendarButton() const { return m_calendarButton; }
    HourlyActivityView* activityAxis() const { return m_activityAxis; }
    const QList<TimelineDayButton*>& dayButtons() const { return m_dayButtons; }
    std::optional<Instant> selectedDate() const { return m_selectedDate; }
    Instant today() const { return m_today; }
    /// How many label texts were set so far, and how many of them faded in.
    int textChanges() const { return m_textChanges; }
    int animatedTextChanges() const { return m_animatedTextChanges; }

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectDay(TimelineDayButton* button);
    void setDateText(ElidedLabel* label, const QString& text, bool animated);
    void placeDecorations();

    DayCalendar m_calendar;
    std::shared_ptr<Clock> m_clock;
    QWidget* m_background = nullptr;
    QWidget* m_content = nullptr;
    ElidedLabel* m_dayNumber = nullptr;
    ElidedLabel* m_weekday = nullptr;
    ElidedLabel* m_month = nullptr;
    ActionButton* m_calendarButton = nullptr;
    HourlyActivityView* m_activityAxis = nullptr;
    PaperSpiritView* m_mascot = nullptr;
    QList<TimelineDayButton*> m_dayButtons;
    std::optional<Instant> m_selectedDate;
    Instant m_today;
    QPointer<QWidget> m_popover;
    QPointer<TimelineCalendarViewController> m_calendarController;
    int m_textChanges = 0;
    int m_animatedTextChanges = 0;
};

} // namespace zorvik
