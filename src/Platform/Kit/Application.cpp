/*
 * Connects Qt's application to the kit's windows and responders. An event is stored as the current
 * one, offered to the local monitors and then handed to its window. An action first has its
 * receiver looked up, through the key window's responder chain when no target is given, and is
 * then performed on it. Activation changes come in from Qt's signal and go out as notifications.
 */
#include "Platform/Kit/Application.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ApplicationDelegate.h"
#include "Platform/Kit/EventLoop.h"
#include "Platform/Kit/LocalEventMonitor.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/TextLayoutCache.h"
#include "Platform/Kit/ProgramLocale.h"
#include "Platform/Kit/ViewAccessible.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowHost.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>

namespace Kit {

ZF_DEFINE_CLASS(Application, Responder)

Application::Application()
{
    // Qt's widgets read dates as the program's ICU texts do.
    QLocale::setDefault(programLocale());
    installAccessibilityFactory();
    EventLoop::driveCoreRunLoop();
    _pointer = QCursor::pos();
    // Read directly because the signal below reports changes only; no notification is posted for
    // this first state.
    _isActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged,
                     [this](Qt::ApplicationState state) { setActive(state == Qt::ApplicationActive); });
}

Application* Application::shared()
{
    static Application* application = [] {
        // An application that the program's entry has already made is used as it is. The arguments
        // are static because QApplication keeps references to them.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "quillory";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        return new Application();
    }();
    return application;
}

int Application::run()
{
    return QApplication::exec();
}

void Application::quit()
{
    QApplication::quit();
}

Window* Application::keyWindow() const
{
    // Null when no window is active or the active one is a plain Qt window; action searches then
    // go straight to the application.
    auto* host = dynamic_cast<WindowHost*>(QApplication::activeWindow());
    return host ? host->kitWindow() : nullptr;
}

Responder* Application::targetForAction(Selector action, Responder* target) const
{
    // A given target is asked alone: when it declines, neither the chain nor the application is
    // tried.
    if (target)
        return target->respondsToAction(action) ? target : nullptr;
    if (Window* window = keyWindow())
        for (Responder* r = window->firstResponder(); r; r = r->nextResponder())
            if (r->respondsToAction(action))
                return r;
    return lastResponderFor(action);
}

void Application::setMainWindow(Window* window)
{
    _mainWindow = window;
    // Without an application menu, the window keeps the one it has.
    if (window && _mainMenu && window->mainMenu() != _mainMenu.get())
        window->setMainMenu(_mainMenu.get());
}

void Application::setMainMenu(Menu* menu)
{
    _mainMenu = menu;
    if (Window* window = _mainWindow.get())
        window->setMainMenu(menu);
}

Responder* Application::targetForActionFrom(Selector action, Responder* first) const
{
    for (Responder* r = first; r; r = r->nextResponder())
        if (r->respondsToAction(action))
            return r;
    return lastResponderFor(action);
}

Responder* Application::lastResponderFor(Selector action) const
{
    if (respondsToAction(action))
        return const_cast<Application*>(this);
    if (_delegate && _delegate->respondsToAction(action))
        return _delegate.get();
    return nullptr;
}

ApplicationDelegate* Application::delegate() const { return _delegate.get(); }

void Application::setDelegate(ApplicationDelegate* delegate) { _delegate = delegate; }

bool Application::sendAction(Selector action, Responder* target, ZFoundation::Object* sender)
{
    if (!action)
        return false;
    // Held in an owning pointer, so the receiver outlives an action that drops other references to
    // it.
    ZFoundation::ObjPtr<Responder> receiver = targetForAction(action, target);
    if (!receiver)
        return false;
    receiver->performAction(action, sender);
    return true;
}

void Application::sendEvent(const Event& event)
{
    // A copy, so the current event stays readable after the caller's is gone. It is set even for
    // an event that a monitor then stops.
    _currentEvent = event;
    if (!LocalEventMonitor::pass(event))
        return;
    if (Window* window = event.window())
        window->sendEvent(event);
}

Appearance Application::effectiveAppearance() const
{
    if (_appearance)
        return *_appearance;
    QColor window = QApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so a window grey of 50 counts as dark and one of 128 as light.
    return window.lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

void Application::setAppearance(std::optional<Appearance> appearance)
{
    // Effective values are compared: choosing Dark explicitly on a dark system keeps the cached
    // layouts.
    Appearance before = effectiveAppearance();
    _appearance = appearance;
    if (effectiveAppearance() != before)
        TextLayoutCache::shared().clear();
}

void Application::setActive(bool active)
{
    if (active == _isActive)
        return;
    // Stored before posting, so observers that ask isActive() see the new state.
    _isActive = active;
    Platform::NotificationCenter::defaultCenter().post(
        active ? ApplicationDidBecomeActiveNotification : ApplicationDidResignActiveNotification, this);
}

} // namespace Kit
