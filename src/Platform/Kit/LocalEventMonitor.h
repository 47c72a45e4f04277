#pragma once
// Local event monitors: handlers that see the application's mouse presses
// and key presses before any view does, and may swallow them. They also see
// what goes straight to a hosted Qt editor (a press in it, a key typed into
// it), so that a floating editor closes on a click into a text field too.

#include "Platform/Kit/Event.h"

#include <cstdint>
#include <functional>

namespace Kit {

// Bits of the event types a monitor asks for (the platform's mask bits).
namespace EventMask {
constexpr uint64_t LeftMouseDown = 1ull << 1;
constexpr uint64_t RightMouseDown = 1ull << 3;
constexpr uint64_t OtherMouseDown = 1ull << 25;
constexpr uint64_t KeyDown = 1ull << 10;
constexpr uint64_t KeyUp = 1ull << 11;
} // namespace EventMask

class LocalEventMonitor {
public:
    // Answers true to let the event go on, false to swallow it.
    using Handler = std::function<bool(const Event& event)>;

    // Monitors run in the order they were added; a token of 0 is never given.
    static int add(uint64_t mask, Handler handler);
    static void remove(int token);
    // Runs the monitors that ask for the event's type; false once one swallowed it.
    static bool pass(const Event& event);
};

} // namespace Kit
