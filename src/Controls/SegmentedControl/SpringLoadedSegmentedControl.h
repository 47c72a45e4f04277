#pragma once
// A segmented control that a drag can work: while a drag of one of its
// registered types rests over a segment for the spring-loading delay, that
// segment is selected and the action sent, as a click would. It never
// takes the drop itself.

#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Dragging.h"

class SpringLoadedSegmentedControl : public SegmentedControl, public Kit::DraggingDestination {
    ZF_CLASS(SpringLoadedSegmentedControl)
public:
    static constexpr double springLoadingDelay = 0.5;

    explicit SpringLoadedSegmentedControl(const Kit::Rect& frame = {});

    // The segment a resting drag would select next; -1 when none.
    int pendingSegment() const { return _pendingSegment; }

    uint32_t draggingEntered(const Kit::DraggingInfo& info) override;
    std::optional<uint32_t> draggingUpdated(const Kit::DraggingInfo& info) override;
    void draggingExited(const Kit::DraggingInfo* info) override;
    bool performDragOperation(const Kit::DraggingInfo&) override { return false; }

protected:
    ~SpringLoadedSegmentedControl() override;

private:
    void track(const Kit::DraggingInfo& info);
    void cancel();

    int _pendingSegment = -1;
    Platform::RunLoop::TimerID _timer = 0;
};
