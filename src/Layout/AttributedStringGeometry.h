#pragma once
// How much room styled text takes. Layout threads measure task titles while
// the main thread measures labels, so every glyph layout holds one
// process-wide lock; the text objects of a call are its own.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/Geometry.h"

#include <mutex>

// Made on first use, never destroyed.
std::mutex& typesetterLock();

// The size the text takes laid out in a box of that width and height: the
// widest line and the height of the lines that fit, without the empty line
// after a final line break. Empty text measures (0, 0). Not rounded.
Kit::Size geom_sizeForWidth(const Kit::AttributedString& text, double width, double height);
// With no limit on the height.
double geom_heightForWidth(const Kit::AttributedString& text, double width);
// With no limit on the width.
double geom_widthForHeight(const Kit::AttributedString& text, double height);
// The unlimited size, each side rounded up to a whole number.
Kit::Size zx_size(const Kit::AttributedString& text);
