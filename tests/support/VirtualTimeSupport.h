#pragma once
// The main run loop on virtual time for the length of a test: timers fire
// only when the test runs the loop, which jumps from deadline to deadline.

#include "Platform/Core/RunLoop.h"

namespace QuilloryTest {

class VirtualMainLoop {
public:
    VirtualMainLoop() { loop()->setVirtualTime(true); }
    ~VirtualMainLoop() { loop()->setVirtualTime(false); }
    VirtualMainLoop(const VirtualMainLoop&) = delete;
    VirtualMainLoop& operator=(const VirtualMainLoop&) = delete;

    static Platform::RunLoop* loop() { return Platform::RunLoop::main(); }
    double now() const { return loop()->time(); }
    void run(double seconds) { loop()->runFor(seconds); }
};

} // namespace QuilloryTest
