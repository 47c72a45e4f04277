#pragma once
// The main thread's event loop. Qt's loop drives the platform core's run
// loop of the main thread, so model timers and desktop events share one loop.

namespace Kit {

class EventLoop {
public:
    // Handles events, timers and drawing for `seconds`, then returns.
    static void runFor(double seconds);

    // Makes Qt's loop service the core's main run loop; the application does
    // this when it starts.
    static void driveCoreRunLoop();
};

} // namespace Kit
