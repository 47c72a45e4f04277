/*
 * Builds a window around the content view controller's view, whose frame gives both the initial
 * and the minimum size. The content view controller must therefore be set before the window loads.
 */
#include "Components/MainWindow/AuxiliaryWindowController.h"

ZF_DEFINE_CLASS(AuxiliaryWindowController, Kit::WindowController)

AuxiliaryWindowController::AuxiliaryWindowController(std::u16string title, std::u16string identifier)
    : _title(std::move(title)), _identifier(std::move(identifier))
{
}

void AuxiliaryWindowController::loadWindow()
{
    Kit::Size size = contentViewController()->view()->frame().size;
    // The temporary pointer lets go at the end of this statement, so the window lives on through
    // the controller's own reference.
    setWindow(ZFoundation::adopt(new Kit::Window({0, 0, size.width, size.height})).get());
}

void AuxiliaryWindowController::windowDidLoad()
{
    Kit::WindowController::windowDidLoad();
    Kit::Window* w = window();
    // The desktop draws the title bar; its title names the window for the window list.
    w->setTitle(_title);
    w->setContentMinSize(contentViewController()->view()->frame().size);
    contentViewController()->view()->setAccessibilityIdentifier(_identifier);
}

void AuxiliaryWindowController::showWindow(ZFoundation::Object* sender)
{
    // A window already on screen keeps the place the user gave it.
    if (!window()->isVisible())
        window()->center();
    Kit::WindowController::showWindow(sender);
}
