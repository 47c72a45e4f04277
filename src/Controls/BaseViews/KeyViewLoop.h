#pragma once
// Tab and Shift-Tab from a control that takes keys: on to the next or the
// previous view of its window's key-view loop.

#include "Platform/Kit/Event.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

inline void selectKeyViewForTab(Kit::View* view, const Kit::Event& event)
{
    if (Kit::Window* w = view->window()) {
        if (event.modifierFlags() & Kit::ModifierFlag::Shift)
            w->selectPreviousKeyView(view);
        else
            w->selectNextKeyView(view);
    }
}
