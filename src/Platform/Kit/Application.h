#pragma once
// The application object: owns Qt's application, keeps the event being
// handled, and sends actions along the responder chain.

#include "Platform/Kit/ApplicationDelegate.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Responder.h"

#include <QPointF>

#include <optional>
#include <string>

namespace Kit {

class Menu;
class Window;

enum class Appearance { Light, Dark };

class Application : public Responder {
    ZF_CLASS(Application)
public:
    // The one application object; creates Qt's application when there is none yet.
    static Application* shared();

    // Runs the main event loop until the application quits; answers its exit code.
    int run();
    void quit();

    // The program's delegate: asked for actions after the application itself.
    ApplicationDelegate* delegate() const;
    void setDelegate(ApplicationDelegate* delegate);

    // Sends `action` to `target`, or with a null target to the first responder
    // chain of the key window that handles it, then to the application and
    // its delegate.
    // Answers whether some responder took the action.
    bool sendAction(Selector action, Responder* target, ZFoundation::Object* sender);
    Responder* targetForAction(Selector action, Responder* target) const;
    // The first of `first` and its next responders that takes `action`,
    // else the application or its delegate; null when none does.
    Responder* targetForActionFrom(Selector action, Responder* first) const;

    Window* keyWindow() const;
    // The window set as the main window while it is alive, else null.
    Window* mainWindow() const { return _mainWindow.get(); }
    void setMainWindow(Window* window);
    // The application's menus, shown as the main window's menu bar.
    Menu* mainMenu() const { return _mainMenu.get(); }
    void setMainMenu(Menu* menu);

    // The event being handled, or the last one handled; null before the first.
    const Event* currentEvent() const { return _currentEvent ? &*_currentEvent : nullptr; }
    // Makes the event current and hands it to its window.
    void sendEvent(const Event& event);

    // Light or dark, from the setting or else from the system palette.
    Appearance effectiveAppearance() const;
    // Laid-out text is dropped when the effective appearance changes.
    void setAppearance(std::optional<Appearance> appearance);

    // Where the pointer was last seen, in Qt's global coordinates.
    QPointF pointerPosition() const { return _pointer; }
    void notePointerPosition(QPointF global) { _pointer = global; }

    // Whether this is the active application. Qt's application state keeps it
    // current; a change posts the did-become or did-resign notification.
    bool isActive() const { return _isActive; }
    void setActive(bool active);

private:
    Application();
    Responder* lastResponderFor(Selector action) const;

    std::optional<Event> _currentEvent;
    std::optional<Appearance> _appearance;
    QPointF _pointer;
    bool _isActive = false;
    WeakRef<Window> _mainWindow;
    ZFoundation::ObjPtr<Menu> _mainMenu;
    ZFoundation::ObjPtr<ApplicationDelegate> _delegate;
};

// Posted with the application as object.
inline const std::string ApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActive";
inline const std::string ApplicationDidResignActiveNotification = "ApplicationDidResignActive";

} // namespace Kit
