#pragma once

#include "ActivityEvent.h"

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// One slice of recorded history, newest first, and the opaque text that
/// fetches the slice after it (absent on the last page). Callers pass the
/// cursor text back unchanged; only the store reads it.
class ActivityPage {
public:
    ActivityPage() = default;
    ActivityPage(QList<ActivityEvent> events, std::optional<QString> nextCursor)
        : m_events(std::move(events)), m_nextCursor(std::move(nextCursor))
    {
    }

    const QList<ActivityEvent>& events() const { return m_events; }
    const std::optional<QString>& nextCursor() const { return m_nextCursor; }

    friend bool operator==(const ActivityPage&, const ActivityPage&) = default;

private:
    QList<ActivityEvent> m_events;
    std::optional<QString> m_nextCursor;
};

} // namespace zorvik
