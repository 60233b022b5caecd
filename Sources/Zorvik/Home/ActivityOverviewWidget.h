#pragma once

#include "ActivityEvent.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace zorvik {

/// The "Today’s footsteps" home widget: the applications the day's records
/// came from as a grid of icons with their record counts; when the day holds
/// only saved moments, those moments as clips; else a friendly empty line.
/// Holds no state: made again from its inputs whenever the day changes.
class ActivityOverviewWidget : public QWidget {
    Q_OBJECT
public:
    struct ApplicationGroup {
        QString id;
        QString name;
        int count = 0;
        friend bool operator==(const ApplicationGroup&, const ApplicationGroup&) = default;
    };
    enum class State { applications, moments, empty };

    /// `events`: every record of the day, newest first; `moments`: the day's
    /// moments, newest first; `onInspect`: asked when a clip is clicked.
    ActivityOverviewWidget(QList<ActivityEvent> events, QList<ActivityEvent> moments, int visibleLimit,
                           std::function<void(const ActivityEvent&)> onInspect, QWidget* parent = nullptr);

    State state() const { return m_state; }
    /// Whether the widget already shows these inputs (else the owner makes it anew).
    bool shows(const QList<ActivityEvent>& events, const QList<ActivityEvent>& moments, int visibleLimit) const;

    /// The non-moment events grouped by application, most records first,
    /// equal counts by application id.
    static QList<ApplicationGroup> groups(const QList<ActivityEvent>& events);
    /// The last `visibleLimit` moments (the day's earliest, newest on top).
    static QList<ActivityEvent> clips(const QList<ActivityEvent>& moments, int visibleLimit);
    static int columns(int visibleLimit);

    static constexpr int iconSide = 28;

private:
    QWidget* applicationGrid(const QList<ApplicationGroup>& groups);
    QWidget* clipList();

    QList<ActivityEvent> m_events;
    QList<ActivityEvent> m_moments;
    int m_visibleLimit;
    std::function<void(const ActivityEvent&)> m_onInspect;
    State m_state = State::empty;
};

} // namespace zorvik
