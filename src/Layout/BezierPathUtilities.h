/*
 * Stateless static wrappers: bezierPath returns a value-initialised path, and the other functions
 * pass their arguments unchanged to zx_ functions, so the geometry is decided entirely there.
 */
#pragma once
// The path factory every layout path comes from, and class-function forms of
// four path operations.

#include "Layout/BezierPathExtensions.h"

struct BezierPathFactory {
    static Kit::BezierPath bezierPath() { return {}; }
};

struct BezierPathUtilities {
    static Kit::BezierPath arrowheadForStart(Kit::Point start, Kit::Point end, double length, double angle)
    {
        return zx_arrowheadForStart(start, end, length, angle);
    }
    // The result is optional, so a caller must test it before use. The source path is taken by
    // const reference, and the arrow comes back as a separate path.
    static std::optional<Kit::BezierPath> tailArrowForBezierPath(const Kit::BezierPath& path, double length,
                                                                 double angle)
    {
        return zx_tailArrowWithLength(path, length, angle);
    }
    static std::optional<Kit::BezierPath> zx_headArrowForBezierPath(const Kit::BezierPath& path, double length,
                                                                    double angle)
    {
        return zx_headArrowWithLength(path, length, angle);
    }
    static Kit::BezierPath strokePath(const Kit::BezierPath& path, double width)
    {
        return zx_strokePathWithWidth(path, width);
    }
};
