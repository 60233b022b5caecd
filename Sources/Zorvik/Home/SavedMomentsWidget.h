#pragma once

#include "ActivityEvent.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;
class QVBoxLayout;

namespace zorvik {

/// The home widget of the day's saved moments: the first `visibleLimit`
/// moments (all of them once expanded), each with its text, source, time, a
/// "Read captured text" button when it has content and a menu holding
/// "Delete this event". Shows what it is given; the owner acts on the callbacks.
class SavedMomentsWidget : public QWidget {
    Q_OBJECT
public:
    SavedMomentsWidget(QList<ActivityEvent> moments, std::optional<QDate> day, int visibleLimit,
                       QWidget* parent = nullptr);

    /// New moments; a day other than the last one given collapses the list.
    void update(QList<ActivityEvent> moments, std::optional<QDate> day, int visibleLimit);

    std::function<void(const ActivityEvent&)> onInspect;
    std::function<void(const ActivityEvent&)> onDelete;

    bool showsAll() const { return m_showsAll; }
    /// Flips between the first `visibleLimit` rows and all rows.
    void toggle();

    /// The row text: the trimmed note, the window title, the application name
    /// (not for personal notes), or "Personal note".
    static QString primaryText(const ActivityEvent& event);
    /// "Personal note" for personal notes, else the application name.
    static QString sourceName(const ActivityEvent& event);

    static constexpr int collapsedLines = 3;

private:
    void rebuild();
    QWidget* row(const ActivityEvent& event);

    QList<ActivityEvent> m_moments;
    std::optional<QDate> m_day;
    int m_visibleLimit;
    /// The last day the moments belonged to, kept while none is given.
    std::optional<QDate> m_shownDay;
    bool m_showsAll = false;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column;
};

} // namespace zorvik
