/*
 * Builds events through static factories that fill in a default event and return it by value.
 * Scroll and tracking events start from the mouse factory and then add their own fields, so a
 * change there reaches them too. Location and modifiers are stored as given, without conversion.
 */
#include "Platform/Kit/Event.h"

#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/Window.h"

namespace Kit {

namespace {
// Increments before returning, so the first number is 1. Of the factories here only `keyEvent`
// draws from it.
int nextEventNumber()
{
    static int number = 0;
    return ++number;
}
} // namespace

Event::Event() = default;
Event::Event(const Event& other) = default;
Event& Event::operator=(const Event& other) = default;
Event::~Event() = default;

// Keeps the pointer and the window number in step, which is why the factories go through it; a
// null window gives number 0.
void Event::setWindow(Window* window)
{
    _window = window;
    _windowNumber = window ? window->windowNumber() : 0;
}

Event Event::mouseEvent(EventType type, Point locationInWindow, uint64_t modifierFlags, double timestamp,
                        Window* window, int clickCount, float pressure)
{
    Event e;
    e._type = type;
    e._location = locationInWindow;
    e._modifierFlags = modifierFlags;
    e._timestamp = timestamp;
    e.setWindow(window);
    e._clickCount = clickCount;
    e._pressure = pressure;
    return e;
}

Event Event::keyEvent(EventType type, uint16_t keyCode, std::u16string characters, uint64_t modifierFlags,
                      double timestamp, Window* window, bool isARepeat)
{
    Event e;
    e._type = type;
    e._keyCode = keyCode;
    e._characters = std::move(characters);
    e._modifierFlags = modifierFlags;
    e._timestamp = timestamp;
    e.setWindow(window);
    e._isARepeat = isARepeat;
    e._eventNumber = nextEventNumber();
    return e;
}

Event Event::scrollEvent(Point locationInWindow, double deltaX, double deltaY, uint64_t modifierFlags,
                         double timestamp, Window* window)
{
    // A scroll has no clicks or pressure, hence the two zeros.
    Event e = mouseEvent(EventType::ScrollWheel, locationInWindow, modifierFlags, timestamp, window, 0, 0);
    e._deltaX = deltaX;
    e._deltaY = deltaY;
    return e;
}

Event Event::trackingEvent(EventType type, TrackingArea* area, Point locationInWindow, uint64_t modifierFlags,
                           double timestamp, Window* window)
{
    Event e = mouseEvent(type, locationInWindow, modifierFlags, timestamp, window, 0, 0);
    // Stores the pointer to the area that the enter or exit concerns; the event type is the
    // caller's choice and is not checked.
    e._trackingArea = area;
    return e;
}

// Counts scrolling and the enter and exit events as mouse events too; a type missing from the
// list, such as one newly added, answers false.
bool Event::isMouseEvent() const
{
    switch (_type) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
    case EventType::RightMouseDown:
    case EventType::LeftMouseDragged:
    case EventType::MouseMoved:
    case EventType::MouseEntered:
    case EventType::MouseExited:
    case EventType::ScrollWheel:
        return true;
    default:
        return false;
    }
}

} // namespace Kit
