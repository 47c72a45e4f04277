#pragma once
// How an animation's time maps to its progress: a cubic Bézier curve from
// (0,0) to (1,1) through two control points, as the platform's media timing
// functions define them.

namespace Kit {

class TimingFunction {
public:
    TimingFunction(double c1x, double c1y, double c2x, double c2y);

    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }

    // The progress at time fraction t, both 0 to 1 (t is clamped).
    double valueAt(double t) const;

    bool operator==(const TimingFunction&) const = default;

private:
    double _c1x, _c1y, _c2x, _c2y;
};

} // namespace Kit
