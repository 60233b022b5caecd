#pragma once

#include "CaptureCoverage.h"

namespace zorvik {

/// One recording gap clipped to one hour of a day.
struct HourlyCaptureGap {
    /// The covered part of the hour as fractions 0…1, lower < upper.
    double lower = 0;
    double upper = 1;
    /// The whole gap this piece belongs to.
    CaptureCoverage::Gap gap;

    friend bool operator==(const HourlyCaptureGap&, const HourlyCaptureGap&) = default;
};

} // namespace zorvik
