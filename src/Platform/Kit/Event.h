#pragma once
// An input event as the views see it: the platform's event types, key codes
// and modifier bits, locations in window coordinates (origin bottom left).

#include "Foundation/Object.h"
#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/WeakRef.h"

#include <cstdint>
#include <string>

namespace Kit {

class Window;
class TrackingArea;

enum class EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    ScrollWheel = 22,
};

namespace ModifierFlag {
constexpr uint64_t Shift = 0x20000;
constexpr uint64_t Control = 0x40000;
constexpr uint64_t Option = 0x80000;
// The Ctrl key sets this bit on Linux, so shortcuts read as they do elsewhere.
constexpr uint64_t Command = 0x100000;
} // namespace ModifierFlag

namespace KeyCode {
constexpr uint16_t Return = 36;
constexpr uint16_t Tab = 48;
constexpr uint16_t Space = 49;
// The backspace key.
constexpr uint16_t Delete = 51;
constexpr uint16_t Escape = 53;
// Enter on the keypad.
constexpr uint16_t Enter = 76;
constexpr uint16_t LeftArrow = 123;
constexpr uint16_t RightArrow = 124;
constexpr uint16_t DownArrow = 125;
constexpr uint16_t UpArrow = 126;
constexpr uint16_t Home = 115;
constexpr uint16_t PageUp = 116;
// The Delete key that removes forward.
constexpr uint16_t ForwardDelete = 117;
constexpr uint16_t End = 119;
constexpr uint16_t PageDown = 121;
// Keys no view asks for by code; read their characters instead.
constexpr uint16_t Unknown = 0xFFFF;
} // namespace KeyCode

class Event {
public:
    Event();
    Event(const Event& other);
    Event& operator=(const Event& other);
    ~Event();
    static Event mouseEvent(EventType type, Point locationInWindow, uint64_t modifierFlags, double timestamp,
                            Window* window, int clickCount, float pressure);
    static Event keyEvent(EventType type, uint16_t keyCode, std::u16string characters, uint64_t modifierFlags,
                          double timestamp, Window* window, bool isARepeat);
    static Event scrollEvent(Point locationInWindow, double deltaX, double deltaY, uint64_t modifierFlags,
                             double timestamp, Window* window);
    // An entered or exited event for the area, at the given location.
    static Event trackingEvent(EventType type, TrackingArea* area, Point locationInWindow, uint64_t modifierFlags,
                               double timestamp, Window* window);

    EventType type() const { return _type; }
    Point locationInWindow() const { return _location; }
    uint64_t modifierFlags() const { return _modifierFlags; }
    // Seconds since an arbitrary start.
    double timestamp() const { return _timestamp; }
    Window* window() const { return _window.get(); }
    int windowNumber() const { return _windowNumber; }
    // 1 for a single click, 2 for the press and release of a double click; 0 otherwise.
    int clickCount() const { return _clickCount; }
    float pressure() const { return _pressure; }
    int eventNumber() const { return _eventNumber; }
    uint16_t keyCode() const { return _keyCode; }
    const std::u16string& characters() const { return _characters; }
    bool isARepeat() const { return _isARepeat; }
    double scrollingDeltaX() const { return _deltaX; }
    double scrollingDeltaY() const { return _deltaY; }
    TrackingArea* trackingArea() const { return _trackingArea.get(); }
    bool isMouseEvent() const;

private:
    void setWindow(Window* window);

    EventType _type = EventType::MouseMoved;
    Point _location;
    uint64_t _modifierFlags = 0;
    double _timestamp = 0;
    WeakRef<Window> _window;
    int _windowNumber = 0;
    int _clickCount = 0;
    float _pressure = 0;
    int _eventNumber = 0;
    uint16_t _keyCode = KeyCode::Unknown;
    std::u16string _characters;
    bool _isARepeat = false;
    double _deltaX = 0;
    double _deltaY = 0;
    ZFoundation::ObjPtr<TrackingArea> _trackingArea;
};

} // namespace Kit
