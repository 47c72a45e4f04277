#include "Platform/Kit/AccessibilityElement.h"

#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

namespace Kit {

Rect accessibilityFrameInView(const View& view, const Rect& rect)
{
    Rect inWindow = view.convertRectToView(rect, nullptr);
    if (Window* window = view.window())
        return window->convertRectToScreen(inWindow);
    return inWindow;
}

} // namespace Kit
