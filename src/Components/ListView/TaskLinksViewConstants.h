#pragma once
// Fixed measures and the line colour of the list's link lanes.

namespace Kit {
class Color;
}

class TaskLinksViewConstants {
public:
    TaskLinksViewConstants() = delete;

    // The width of the lanes' strip at the trailing side of the list.
    static constexpr double viewWidth = 120;
    // Corner radius at level 0; a link at level L turns with radius 4 + L.
    static constexpr double cornerRadius = 4;
    // Between the corner centres of neighbouring levels; with the growing
    // radius the lanes lie 6 points apart.
    static constexpr double levelStep = 5;
    // Largest distance between neighbouring attach points at one row.
    static constexpr double maxOutletSpacing = 8;
    // The corner centres of level 0, from the strip's left edge.
    static constexpr double levelOffset = 10;

    // A plain link: the list's separator colour object itself.
    static const Kit::Color& lineColor();
};
