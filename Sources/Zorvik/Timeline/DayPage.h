#pragma once

#include "ActivityEvent.h"
#include "Clock.h"

#include <QString>

#include <functional>

class QWidget;

namespace zorvik {

class ChatOverviewState;
class TimelineSummarySource;

/// The day page: the live-day screen. Every hook but `view` and
/// `selectedDate` may be left as it is by a screen that has no such part.
class DayPage {
public:
    virtual ~DayPage() = default;
    virtual QWidget* view() = 0;
    /// The start of the day shown.
    virtual Instant selectedDate() const = 0;
    /// Called before every opening of the panel.
    virtual void prepareToOpen() {}
    /// Whether the screen is in front (its own page, or the chat's overview cards).
    virtual void setActive(bool) {}
    virtual void showToday() {}
    /// A named snapshot state ("timeline", "yesterday").
    virtual void showState(const QString&) {}
    /// The chat page is in front and shows the day's overview cards.
    virtual void setShowingChatOverview(bool) {}
    /// 0 overview, 1 timeline.
    virtual void setSelectedTab(int) {}
    /// Reloads the selected day.
    virtual void refresh() {}
    virtual void inspect(const ActivityEvent&) {}
    /// Starts a new moment, its editor anchored at `anchor`.
    virtual void beginMoment(QWidget* /*anchor*/) {}
    /// The note editor or the calendar is open.
    virtual bool hasOpenPopover() const { return false; }
    virtual void closePopovers() {}
    /// A history search is open.
    virtual bool hasHistorySearch() const { return false; }
    /// Clears an open history search; returns whether there was one.
    virtual bool clearHistorySearch() { return false; }
    /// The recaps to show (null: raw events).
    virtual void configureSummaries(TimelineSummarySource*) {}
    /// The shown day as the chat's overview cards read it; null without one.
    virtual ChatOverviewState* chatOverview() { return nullptr; }

    /// Set by the panel: the shown day changed (the start of the new day).
    std::function<void(Instant)> onDateChange;
};

} // namespace zorvik
