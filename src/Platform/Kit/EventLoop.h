#pragma once
// The main thread's event loop: runs for a while on request, and drives the
// platform core's run loop of the main thread, so that model timers and
// desktop events share one loop.

#include <functional>

namespace Kit {

class EventLoop {
public:
    // Handles events, timers and drawing for `seconds`, then returns.
    static void runFor(double seconds);

    // The core run loop plugs in here: `runDue` runs what is due and answers
    // the seconds until its next deadline, or a negative number for none.
    // The answer is a wake-up that any thread may call when the core loop
    // gets new work.
    static std::function<void()> attachCoreLoop(std::function<double()> runDue);
    static void detachCoreLoop();
};

} // namespace Kit
