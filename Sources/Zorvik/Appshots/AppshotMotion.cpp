#include "AppshotMotion.h"

#include "Motion.h"

#include <QEasingCurve>

#include <cmath>

namespace zorvik::AppshotMotion {

const std::array<double, 4>& settleControlPoints()
{
    static const std::array<double, 4> points = [] {
        // The kit's curve is the source of truth; its points are kept in single
        // precision, as an animation framework hands them out.
        const QList<QPointF> spline = Motion::settle().toCubicSpline();
        const QPointF first = spline.size() >= 2 ? spline[0] : QPointF(0.22, 0.8);
        const QPointF second = spline.size() >= 2 ? spline[1] : QPointF(0.25, 1.0);
        return std::array<double, 4> { double(float(first.x())), double(float(first.y())), double(float(second.x())),
                                       double(float(second.y())) };
    }();
    return points;
}

double eased(double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    static const QEasingCurve curve = Motion::settle();
    return curve.valueForProgress(x);
}

float shadowOpacity(double x)
{
    if (x <= 0 || x > 1)
        return 0;
    std::size_t segment = x <= shadowKeyTimes[1] ? 0 : x <= shadowKeyTimes[2] ? 1 : 2;
    const double t0 = shadowKeyTimes[segment];
    const double t1 = shadowKeyTimes[segment + 1];
    const double v0 = shadowKeyValues[segment];
    const double v1 = shadowKeyValues[segment + 1];
    return float(v0 + (x - t0) / (t1 - t0) * (v1 - v0));
}

Flight::Pose Flight::pose(double time) const
{
    const double p = duration <= 0 ? 1 : std::clamp(time / duration, 0.0, 1.0);
    const double e = eased(p);
    const auto lerp = [e](double a, double b) { return a + e * (b - a); };
    Pose pose;
    pose.frame = QRectF(lerp(from.x(), to.x()), lerp(from.y(), to.y()), lerp(from.width(), to.width()),
                        lerp(from.height(), to.height()));
    pose.cornerRadius = startRadius + e * (endRadius - startRadius);
    pose.shadowOpacity = shadowOpacity(p);
    return pose;
}

} // namespace zorvik::AppshotMotion
