#pragma once

#include <QString>

namespace zorvik {

/// One highlight of a day review.
struct ReviewHighlight {
    QString id;
    QString title;
    QString detail;
    /// A symbol name of the icon set.
    QString symbol;

    friend bool operator==(const ReviewHighlight&, const ReviewHighlight&) = default;
};

} // namespace zorvik
