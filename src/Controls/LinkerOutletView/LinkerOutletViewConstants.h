#pragma once
// The measures and colours of the linking knob, the link line of a drag and
// the knob's tooltip.

#include "Platform/Kit/Color.h"

struct LinkerOutletViewConstants {
    static constexpr double outletSize = 10;
    static constexpr double linkLineWidth = 3;
    // The halo under the link line is this much wider than the line.
    static constexpr double linkOutlineExtraWidth = 1;
    static constexpr double outletStrokeWidth = 2;
    // "linker-outlet-stroke-normal"
    static Kit::Color outletStrokeColor();
    static Kit::Color outletHighlightColor() { return Kit::Color(0.2637333, 0.43, 0.258); }
};
