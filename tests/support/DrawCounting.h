#pragma once
// A view class that counts how often it draws.

#include "Platform/Kit/GraphicsContext.h"

namespace KitTest {

template <class ViewClass>
class DrawCounting : public ViewClass {
public:
    using ViewClass::ViewClass;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirty) override
    {
        ++draws;
        ViewClass::drawRect(context, dirty);
    }
    int draws = 0;
};

} // namespace KitTest
