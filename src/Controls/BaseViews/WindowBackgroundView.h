#pragma once
// The content view of the small windows and dialogs: top-down like their
// layouts, filled with the window background colour.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/View.h"

class WindowBackgroundView : public Kit::View {
public:
    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override
    {
        static const Kit::Color fill = Kit::Color::named("window-background").value_or(Kit::Color(0.93, 0.93, 0.93));
        context.setFillColor(fill);
        context.fillRect(dirtyRect);
    }
};
