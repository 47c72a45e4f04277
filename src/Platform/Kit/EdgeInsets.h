#pragma once
// Distances from each edge of a rectangle inward, in points.

#include "Platform/Kit/Geometry.h"

namespace Kit {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;

    // `rect` shrunk by the insets; `top` is taken at the minY side when `topAtMinY`
    // (flipped coordinates), else at the maxY side.
    Rect inset(const Rect& rect, bool topAtMinY) const
    {
        double y = rect.minY() + (topAtMinY ? top : bottom);
        return {rect.minX() + left, y, rect.width() - left - right, rect.height() - top - bottom};
    }
};

} // namespace Kit
