#pragma once

#include <QRectF>

#include <array>

namespace zorvik {

/// The arithmetic of an appshot's flight: the easing curve, the pose at any
/// instant and the opacity of the picture's shadow.
namespace AppshotMotion {

struct Flight {
    struct Pose {
        QRectF frame;
        double cornerRadius = 0;
        float shadowOpacity = 0;
    };
    QRectF from;
    QRectF to;
    double endRadius = 0;
    double duration = 0;

    /// The picture's pose `time` seconds after the flight began.
    Pose pose(double time) const;
    friend bool operator==(const Flight&, const Flight&) = default;
};

/// The corner radius the picture starts with.
inline constexpr double startRadius = 26;
inline constexpr std::array<double, 4> shadowKeyTimes { 0, 0.12, 0.6, 1 };
inline constexpr std::array<double, 4> shadowKeyValues { 0, 0.3, 0.3, 0 };

/// The kit's settle curve's control points x1, y1, x2, y2, as single-precision values.
const std::array<double, 4>& settleControlPoints();
/// The settle curve's output for progress `x` (clamped to 0…1).
double eased(double x);
/// The shadow's opacity at linear progress `x`.
float shadowOpacity(double x);

} // namespace AppshotMotion
} // namespace zorvik
