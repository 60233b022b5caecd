#pragma once

#include <QString>

namespace zorvik {

/// One suggestion for the next day.
struct TomorrowSuggestion {
    QString id;
    QString title;
    QString detail;
    /// Formatted, for example "25 min".
    QString duration;

    friend bool operator==(const TomorrowSuggestion&, const TomorrowSuggestion&) = default;
};

} // namespace zorvik
