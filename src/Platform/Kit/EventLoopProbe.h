#pragma once
// How long the event loop keeps events waiting, for the journeys: with
// QUILLORY_EVENT_LOOP_PROBE naming a file, a 10 ms timer notes every
// interval between its runs, and at quit the file gets one line per
// interval ("<wall-clock ms> <interval ms>"). An input event arriving in
// an interval waits at most that long. Without the variable nothing runs.

namespace Kit {

class EventLoopProbe {
public:
    // Starts the probe when the environment asks for it; needs the application.
    static void startIfRequested();
};

} // namespace Kit
