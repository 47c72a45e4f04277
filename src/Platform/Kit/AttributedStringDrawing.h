#pragma once
// Draws styled text with Qt's text layout: fonts, colours, underline,
// baseline offsets and shadows. Lines wrap at word boundaries, else
// anywhere, as the text is measured.

#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/GraphicsContext.h"

namespace Kit {

// Lays the text out from the top left of the rectangle (the top being the
// side y = maxY in an unflipped view) wrapped to its width; lines after the
// first that would end below the rectangle are left out.
void drawAttributedString(GraphicsContext& context, const AttributedString& text, const Rect& rect);

} // namespace Kit
