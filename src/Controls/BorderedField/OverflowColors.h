#pragma once
// The colours that mark text beyond a length limit. On a dark desktop the
// fill is a deep red, so the light text stays readable on it.

#include "Platform/Kit/Color.h"

// The border of a box whose text is too long; at alpha 0.25 the characters beyond the limit.
inline Kit::Color overflowStrokeColor()
{
    return Kit::Color(Kit::RGBA{0.8010119, 0, 0, 1}, Kit::RGBA{1.0, 0.32, 0.3, 1});
}

// The background of a box, and of its text, while the text is too long.
inline Kit::Color overflowFillColor()
{
    return Kit::Color(Kit::RGBA{1.0, 0.8807757, 0.8827627, 1}, Kit::RGBA{0.36, 0.1, 0.1, 1});
}
