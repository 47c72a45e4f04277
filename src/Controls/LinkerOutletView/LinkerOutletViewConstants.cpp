/*
 * Looks up the knob's ring colour by name, falling back to mid grey.
 */
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"

Kit::Color LinkerOutletViewConstants::outletStrokeColor()
{
    return Kit::Color::named("linker-outlet-stroke-normal").value_or(Kit::Color(0.6, 0.6, 0.6));
}
