#pragma once
// A view that fills its bounds with one colour.

#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/View.h"

namespace KitTest {

class FilledView : public Kit::View {
public:
    FilledView(const Kit::Rect& frame, Kit::Color color) : View(frame), _color(color) {}
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        context.setFillColor(_color);
        context.fillRect(bounds());
    }

private:
    Kit::Color _color;
};

} // namespace KitTest
