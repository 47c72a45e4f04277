#pragma once
// The link line of a drag: a curve along one diagonal of its box, with a
// small circle at each end, stroked in the control background colour as a
// halo and then in the link colour.

#include "Platform/Kit/GraphicsContext.h"

// Which diagonal the line follows, by where the pointer lies from the start
// (screen coordinates, y up).
enum class LinkDirection { topLeft, topRight, bottomLeft, bottomRight };

class LinkWormRenderer {
public:
    struct Curve {
        Kit::Point start, control1, control2, end;
    };
    // The curve inside `rect` (grown by 5 points around the line's box).
    static Curve curve(LinkDirection direction, const Kit::Rect& rect);
    static void draw(LinkDirection direction, Kit::GraphicsContext& context, const Kit::Rect& rect);
};
