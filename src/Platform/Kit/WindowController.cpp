/*
 * Makes the window on demand and keeps it in step with the responder link, the content view and
 * the autosave name. A window comes in through setWindow, whether the constructor, loadWindow or
 * the fallback in window() supplies it. The setters for the content and the autosave name can
 * therefore just store their value while there is no window; setWindow applies it later.
 */
#include "Platform/Kit/WindowController.h"

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(WindowController, Responder)

WindowController::WindowController(Window* window)
{
    setWindow(window);
}

WindowController::~WindowController()
{
    if (_window && _window->nextResponder() == this)
        _window->setNextResponder(nullptr);
}

Window* WindowController::window()
{
    if (!_window) {
        // The overridable hooks below run arbitrary code, so the controller holds itself until
        // they are done.
        ObjPtr<WindowController> keep(this);
        loadWindow();
        // An override of loadWindow may return without setting a window; windowDidLoad still gets
        // one.
        if (!_window)
            setWindow(ZFoundation::adopt(new Window()).get());
        windowDidLoad();
    }
    return _window.get();
}

void WindowController::setWindow(Window* window)
{
    if (window == _window.get())
        return;
    // Cleared only while it still points here, since the window may have been given another next
    // responder meanwhile.
    if (_window && _window->nextResponder() == this)
        _window->setNextResponder(nullptr);
    _window = window;
    if (!window)
        return;
    window->setNextResponder(this);
    if (_contentViewController)
        window->setContentView(_contentViewController->view());
    applyAutosaveName();
}

void WindowController::loadWindow()
{
    setWindow(ZFoundation::adopt(new Window()).get());
}

void WindowController::setContentViewController(ViewController* controller)
{
    _contentViewController = controller;
    if (controller && _window)
        _window->setContentView(controller->view());
}

void WindowController::setWindowFrameAutosaveName(const std::string& name)
{
    _autosaveName = name;
    if (_window)
        applyAutosaveName();
}

void WindowController::applyAutosaveName()
{
    if (_autosaveName.empty())
        return;
    // False means no usable frame was stored, so the window needs a place; the name is kept either
    // way.
    if (!_window->setFrameAutosaveName(_autosaveName))
        _window->center();
}

void WindowController::showWindow(ZFoundation::Object*)
{
    window()->makeKeyAndOrderFront();
}

void WindowController::close()
{
    if (_window)
        _window->performClose();
}

} // namespace Kit
