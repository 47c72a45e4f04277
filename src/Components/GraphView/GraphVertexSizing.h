#pragma once
// The size of a task card from its styled title. The card, the layout's
// worker threads and the size provider all measure here, so a card always
// fits the frame the layout gave it. Safe on any thread: glyph layout holds
// the process-wide typesetter lock.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/Geometry.h"

namespace GraphVertexSizing {

// The title's fixed leading and trailing space inside a card.
constexpr double titleLeading = 38;
constexpr double titleTrailing = 71;
// The card width less the title's leading and trailing space: 151.
double titleWidth();

// Width 260; height = the title's height at the title width, rounded to the
// nearest point (halves away from zero), + 1 + 2 x the vertical margin (16).
Kit::Size sizeForTitle(const Kit::AttributedString& title);

} // namespace GraphVertexSizing
