/*
 * Derives a card's size from its title: the width is constant, and only the height follows the
 * text as it wraps at the title width.
 */
#include "Components/GraphView/GraphVertexSizing.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Layout/AttributedStringGeometry.h"

#include <cmath>

namespace GraphVertexSizing {

double titleWidth() { return GraphViewConstants::vertexWidth - titleLeading - titleTrailing; }

Kit::Size sizeForTitle(const Kit::AttributedString& title)
{
    double measured = std::round(geom_heightForWidth(title, titleWidth()));
    return {GraphViewConstants::vertexWidth, measured + 1 + 2 * GraphViewConstants::vertexVerticalMargin};
}

} // namespace GraphVertexSizing
