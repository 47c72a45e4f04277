/*
 * Turns a drag that rests over a segment into a selection, using one timer and one pending index.
 * Entering and moving both feed the drag's position to track(), which starts, keeps or cancels the
 * wait; leaving cancels it. The drag callbacks answer None, so the control offers no drop. A timer
 * of 0 and a pending index of -1 mean that nothing is waiting, and the two are reset together.
 */
#include "Controls/SegmentedControl/SpringLoadedSegmentedControl.h"

#include "Platform/Kit/Application.h"

ZF_DEFINE_CLASS(SpringLoadedSegmentedControl, SegmentedControl)

SpringLoadedSegmentedControl::SpringLoadedSegmentedControl(const Kit::Rect& frame) : SegmentedControl(frame) {}

SpringLoadedSegmentedControl::~SpringLoadedSegmentedControl()
{
    cancel();
}

uint32_t SpringLoadedSegmentedControl::draggingEntered(const Kit::DraggingInfo& info)
{
    track(info);
    return Kit::DragOperation::None;
}

std::optional<uint32_t> SpringLoadedSegmentedControl::draggingUpdated(const Kit::DraggingInfo& info)
{
    track(info);
    return Kit::DragOperation::None;
}

void SpringLoadedSegmentedControl::draggingExited(const Kit::DraggingInfo*)
{
    cancel();
}

// Each new segment under the drag starts the delay again; resting on the
// selected one waits for nothing.
void SpringLoadedSegmentedControl::track(const Kit::DraggingInfo& info)
{
    int segment = isEnabled() ? segmentAtPoint(convertPointFromView(info.draggingLocation(), nullptr)) : -1;
    // Moves within the pending segment end here, so they do not restart the delay.
    if (segment == _pendingSegment)
        return;
    cancel();
    if (segment < 0 || segment == selectedSegment())
        return;
    _pendingSegment = segment;
    // The timer's closure holds a counted reference, so the control stays alive while the timer
    // holds the closure.
    ZFoundation::ObjPtr<SpringLoadedSegmentedControl> keep(this);
    _timer = Platform::RunLoop::main()->addTimer(springLoadingDelay, 0, [keep] {
        SpringLoadedSegmentedControl* self = keep.get();
        int segment = self->_pendingSegment;
        self->_timer = 0;
        // The state is cleared before the selection and action run, so code they call that reaches
        // cancel() finds no timer to remove.
        self->_pendingSegment = -1;
        // The selection may have changed by other means during the delay; then no action is sent.
        if (segment < 0 || segment == self->selectedSegment())
            return;
        self->setSelectedSegment(segment);
        if (self->action())
            Kit::Application::shared()->sendAction(self->action(), self->target(), self);
    });
}

void SpringLoadedSegmentedControl::cancel()
{
    if (_timer)
        Platform::RunLoop::main()->removeTimer(_timer);
    _timer = 0;
    _pendingSegment = -1;
}
