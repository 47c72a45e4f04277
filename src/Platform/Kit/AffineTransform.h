#pragma once
// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.

#include "Platform/Kit/Geometry.h"

#include <cmath>

namespace Kit {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise in unflipped coordinates.
    static AffineTransform rotation(double radians)
    {
        double c = std::cos(radians), s = std::sin(radians);
        return {c, s, -s, c, 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // `this` applied first, then `next`.
    AffineTransform then(const AffineTransform& n) const
    {
        return {a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c, c * n.b + d * n.d,
                tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
    }
};

} // namespace Kit
