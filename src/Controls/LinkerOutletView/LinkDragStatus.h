#pragma once
// What the knobs read of the one running link drag: whether a dragging
// session runs and which task it started from. The linking drag controller
// keeps it current; the knobs, below it, only read it.

#include <cstdint>
#include <string>

class LinkDragStatus {
public:
    static bool hasDraggingSession() { return state().dragging; }
    // The task of the current or last drag (kept after the drag); 0 before the first.
    static int64_t sourceTaskID() { return state().sourceTaskID; }
    static void setDraggingSession(bool dragging) { state().dragging = dragging; }
    static void setSourceTaskID(int64_t taskID) { state().sourceTaskID = taskID; }

private:
    struct State {
        bool dragging = false;
        int64_t sourceTaskID = 0;
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

// Posted by a knob on every drag of the mouse while it has a task id; the
// object is the knob, which keeps the event (`lastDragEvent`).
inline const std::string LinkOutletWantsToInitiateLinkingNotification = "kLinkOutletViewWantsToInitiateLinking";
// Posted by the drag controller as its session begins and ends; the object is the controller.
inline const std::string LinkOutletWillBeginTrackingNotification = "kLinkOutletViewWillBeginTracking";
inline const std::string LinkOutletDidEndTrackingNotification = "kLinkOutletViewDidEndTracking";
