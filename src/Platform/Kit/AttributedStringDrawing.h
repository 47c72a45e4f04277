#pragma once
// Draws styled text with Qt's text layout: fonts, colours, underline,
// baseline offsets and shadows. Lines wrap at word boundaries, else
// anywhere, as the text is measured.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/GraphicsContext.h"

#include <optional>

namespace Kit {

// Lays the text out from the top left of the rectangle (the top being the
// side y = maxY in an unflipped view) wrapped to its width; lines after the
// first that would end below the rectangle are left out.
void drawAttributedString(GraphicsContext& context, const AttributedString& text, const Rect& rect);

// The height of all the lines drawAttributedString lays the text out in at
// that width; the layout is kept for drawing the text at that width.
double drawnHeightForWidth(const AttributedString& text, double width);

// The character under `point` in the text as drawInRect lays it out in
// `rect` (both in coordinates whose y runs down from the rectangle's top when
// `flipped`, up otherwise); none when the point lies beside every glyph.
std::optional<size_t> characterIndexAtPoint(const AttributedString& text, const Rect& rect, Point point, bool flipped);

} // namespace Kit
