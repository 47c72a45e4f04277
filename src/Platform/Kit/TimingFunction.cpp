#include "Platform/Kit/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace Kit {

TimingFunction::TimingFunction(double c1x, double c1y, double c2x, double c2y)
    : _c1x(std::clamp(c1x, 0.0, 1.0)), _c1y(c1y), _c2x(std::clamp(c2x, 0.0, 1.0)), _c2y(c2y)
{
}

namespace {

// One coordinate of the curve with end points 0 and 1.
double bezier(double a, double b, double s)
{
    double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s)
{
    double u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

} // namespace

double TimingFunction::valueAt(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    // x(s) grows monotonically with control x in 0...1: Newton's steps, then
    // bisection where the slope is too flat.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double error = bezier(_c1x, _c2x, s) - t;
        if (std::abs(error) < 1e-9)
            return bezier(_c1y, _c2y, s);
        double slope = bezierSlope(_c1x, _c2x, s);
        if (std::abs(slope) < 1e-6)
            break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double low = 0, high = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        double x = bezier(_c1x, _c2x, s);
        if (std::abs(x - t) < 1e-9)
            break;
        (x < t ? low : high) = s;
        s = (low + high) / 2;
    }
    return bezier(_c1y, _c2y, s);
}

} // namespace Kit
