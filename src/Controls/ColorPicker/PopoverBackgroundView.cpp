#include "Controls/ColorPicker/PopoverBackgroundView.h"

#include "Controls/ColorPicker/ColorPickerConstants.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Layer.h"

ZF_DEFINE_CLASS(PopoverBackgroundView, Kit::View)

PopoverBackgroundView::PopoverBackgroundView(const Kit::Rect& frame) : View(frame)
{
    setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
}

void PopoverBackgroundView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    context.setFillColor(ColorPickerConstants::backgroundColor());
    Kit::BezierPath::roundedRect(bounds(), cornerRadius, cornerRadius).fill(context);
}
