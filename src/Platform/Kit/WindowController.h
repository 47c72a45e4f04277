#pragma once
// Owns a window, made on first use, and the controller of its content. The
// controller follows the window in the responder chain, so actions that no
// view takes reach it before the application. With a frame autosave name
// the window comes back where the user left it, else centred.

#include "Platform/Kit/ViewController.h"
#include "Platform/Kit/Window.h"

#include <string>

namespace Kit {

class WindowController : public Responder {
    ZF_CLASS(WindowController)
public:
    WindowController() = default;
    // Takes the window as if it had been loaded.
    explicit WindowController(Window* window);

    // Loads the window (loadWindow, then windowDidLoad) when it is not loaded yet.
    Window* window();
    bool isWindowLoaded() const { return bool(_window); }
    void setWindow(Window* window);

    // Makes the window; by default a plain window.
    virtual void loadWindow();
    virtual void windowDidLoad() {}

    // The content view becomes the window's content view.
    ViewController* contentViewController() const { return _contentViewController.get(); }
    virtual void setContentViewController(ViewController* controller);

    // Applied to the window when it is loaded (or at once when it is):
    // the stored frame when there is one, else the window is centred.
    const std::string& windowFrameAutosaveName() const { return _autosaveName; }
    void setWindowFrameAutosaveName(const std::string& name);

    // Loads the window when needed and brings it to the front as the key window.
    virtual void showWindow(ZFoundation::Object* sender);
    // Hides the window; it stays loaded.
    void close();

protected:
    ~WindowController() override;

private:
    void applyAutosaveName();

    ZFoundation::ObjPtr<Window> _window;
    ZFoundation::ObjPtr<ViewController> _contentViewController;
    std::string _autosaveName;
};

} // namespace Kit
