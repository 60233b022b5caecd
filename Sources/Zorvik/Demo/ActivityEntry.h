#pragma once

#include <QString>

namespace zorvik {

/// One activity of a day review.
struct ActivityEntry {
    /// Formatted clock time on the reviewed day.
    QString time;
    QString title;
    QString detail;
    QString symbol;
    /// Formatted, for example "52m" or "1h 18m".
    QString duration;

    friend bool operator==(const ActivityEntry&, const ActivityEntry&) = default;
};

} // namespace zorvik
