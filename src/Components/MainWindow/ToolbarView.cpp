/*
 * Picks the fill colour from the window's key state, read on entering a window and again at each
 * of its key notifications, and draws the divider over that fill.
 */
#include "Components/MainWindow/ToolbarView.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowNotifications.h"

ZF_DEFINE_CLASS(ToolbarView, BackgroundView)

ToolbarView::ToolbarView(const Kit::Rect& frame) : BackgroundView(frame)
{
    updateFillColor();
}

void ToolbarView::updateFillColor()
{
    bool key = window() && window()->isKeyWindow();
    setFillColor(GlobalConstants::namedColor(key ? "toolbar-background" : "toolbar-background-inactive"));
}

void ToolbarView::viewWillMoveToWindow(Kit::Window* window)
{
    BackgroundView::viewWillMoveToWindow(window);
    // The view may be leaving another window, whose key changes must no longer recolour it.
    _becomeKeyObservation.reset();
    _resignKeyObservation.reset();
    if (!window)
        return;
    auto update = [this](const std::string&, const void*) { updateFillColor(); };
    _becomeKeyObservation.observe(Kit::WindowDidBecomeKeyNotification, window, update);
    _resignKeyObservation.observe(Kit::WindowDidResignKeyNotification, window, update);
}

void ToolbarView::viewDidMoveToWindow()
{
    BackgroundView::viewDidMoveToWindow();
    // The notifications tell of changes only, so the state the new window is already in is read
    // here.
    updateFillColor();
}

void ToolbarView::mouseDown(const Kit::Event& event)
{
    // Exactly two, so a third quick click does not zoom back; the null target leaves the responder
    // chain to answer.
    if (event.clickCount() == 2)
        Kit::Application::shared()->sendAction(Kit::Selector("zoom:"), nullptr, this);
}

void ToolbarView::drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect)
{
    BackgroundView::drawRect(context, dirtyRect);
    Kit::Rect b = bounds();
    context.setFillColor(GlobalConstants::namedColor("split-divider"));
    context.fillRect({b.minX(), b.maxY() - 1, b.width(), 1});
}
