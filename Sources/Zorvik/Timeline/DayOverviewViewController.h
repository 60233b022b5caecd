#pragma once

#include "ActivityEvent.h"
#include "DayCalendar.h"
#include "DayHistorySnapshot.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zorvik {

/// The overview tab of the live-day screen: a scrolling column of three
/// cards for the selected day — its saved moments in full, its applications
/// ranked by recorded events, and a hint about leaving a next step. Rebuilds
/// only the card whose data changed. Reads nothing itself.
class DayOverviewViewController : public QWidget {
    Q_OBJECT
public:
    /// Event times read in `calendar`'s zone.
    explicit DayOverviewViewController(const DayCalendar& calendar, QWidget* parent = nullptr);

    /// Asks the owner to delete an event.
    std::function<void(const ActivityEvent&)> onDelete;
    /// Asks the owner to open an event's captured content.
    std::function<void(const ActivityEvent&)> onInspect;

    /// Takes the day's snapshot (may be absent); `reset` when the day changed
    /// (scrolls back to the top).
    void update(const std::optional<DayHistorySnapshot>& snapshot, bool reset);

    const std::optional<DayHistorySnapshot>& snapshot() const { return m_snapshot; }
    bool didRender() const { return m_didRender; }
    QScrollArea* scroll() const { return m_scroll; }
    /// The contents of the moments and applications cards.
    QWidget* moments() const { return m_moments; }
    QWidget* apps() const { return m_apps; }

private:
    void rebuildMoments();
    void rebuildApps();
    QWidget* makeEventRow(const ActivityEvent& event);
    static void clear(QWidget* stack);

    DayCalendar m_calendar;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QWidget* m_moments;
    QWidget* m_apps;
    std::optional<DayHistorySnapshot> m_snapshot;
    bool m_didRender = false;
};

} // namespace zorvik
