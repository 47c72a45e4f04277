/*
 * Fills just the dirty area, then draws both separator lines over it, so the fill never tints them
 * from above.
 */
#include "Controls/BaseViews/SectionBackgroundView.h"

#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

using namespace Kit;

ZF_DEFINE_CLASS(SectionBackgroundView, Kit::View)

Color SectionBackgroundView::fillColor()
{
    return SystemColor::secondaryLabel().withAlphaComponent(0.1);
}

Color SectionBackgroundView::separatorColor()
{
    return Color::named("search-separator").value_or(Color(0.5, 0.5, 0.5, 0.3));
}

void SectionBackgroundView::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    context.setFillColor(fillColor());
    context.fillRect(dirtyRect);
    Rect b = bounds();
    context.setFillColor(separatorColor());
    context.fillRect({0, 0, b.width(), 1});
    // Placed from the bounds, not from dirtyRect: at a height of 30 this line covers 29 to 30.
    context.fillRect({0, b.height() - 1, b.width(), 1});
}
