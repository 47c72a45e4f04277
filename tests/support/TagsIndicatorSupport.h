#pragma once
// Hovering a tags indicator: the pointer seen over one of its items, so
// that the overlay's tracking finds it there, and the indicator entered.

#include "Controls/TagsIndicator/TagsIndicatorConstants.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"
#include "support/KitTestSupport.h"

namespace KitTest {

// The item's place in the compact layout, as the indicator draws it.
inline void hoverTagsIndicator(TagsIndicatorView* view, size_t index)
{
    view->renderer()->setTrim(true);
    view->renderer()->setGap(TagsIndicatorConstants::collapsedGap);
    view->renderer()->setBounds(view->bounds());
    Kit::Rect item = view->renderer()->rectAt(index);
    Kit::Point at = view->convertPointToView({item.midX(), item.midY()}, nullptr);
    Kit::Window* window = view->window();
    Kit::Application::shared()->notePointerPosition(window->host()->mapToGlobal(qtPoint(window, at)));
    if (!view->isMouseInside())
        view->mouseEntered(Kit::Event());
}

} // namespace KitTest
