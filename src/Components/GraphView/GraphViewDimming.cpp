// The canvas while a new-task-link window is open: relayouts held back and
// every card but the window's task faded. A will-hide always undims
// everything, cards that were never dimmed included, and lets one relayout
// through when one was asked for meanwhile.

#include "Components/GraphView/GraphView.h"

#include "Components/TaskLinkingUI/NewTaskLinkWindowController.h"
#include "Platform/Kit/AnimationContext.h"

// Both subscriptions live in members and their callbacks use the canvas through a raw pointer. The
// show handler's steps are reversed one by one in the hide handler.
void GraphView::observeNewTaskLinkWindows()
{
    _newTaskLinkWillShow.observe(NewTaskLinkWindowControllerWillShow, nullptr,
                                 [this](const std::string&, const void* object) {
                                     // The cast is unchecked, so whoever posts this notification
                                     // has to pass the controller itself as its object. A null
                                     // object dims for no task, which fades the loaded cards
                                     // without exception.
                                     auto* controller = static_cast<const NewTaskLinkWindowController*>(object);
                                     setIgnoreUpdates(true);
                                     dimTasks(controller ? controller->task() : nullptr);
                                 });
    _newTaskLinkWillHide.observe(NewTaskLinkWindowControllerWillHide, nullptr, [this](const std::string&, const void*) {
        // The order matters: the dimmed task is cleared and updates are let through before the
        // relayout, which would otherwise be held back again. The record of ignored updates is
        // read last, so it has to outlive the call that lifts the hold.
        undimTasks();
        setIgnoreUpdates(false);
        if (hasIgnoredUpdates())
            relayout();
    });
}

void GraphView::setDimIntensity(double intensity)
{
    _dimIntensity = intensity;
    setNeedsDisplay();
}

std::optional<Kit::AnimatableProperty> GraphView::animatablePropertyForKey(std::string_view key)
{
    // The string must match the key that dimTasks and undimTasks give to the animator. Animated
    // steps go through setDimIntensity, so each one also asks for a redraw.
    if (key == "_dimIntensity")
        return Kit::AnimatableProperty::number([this] { return _dimIntensity; },
                                               [this](double value) { setDimIntensity(value); });
    return GenericGraphView::animatablePropertyForKey(key);
}

void GraphView::dimTasks(TaskWrapper* task)
{
    _dimmedTask = task;
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& context) {
        context.setDuration(dimDuration);
        context.setTimingFunction(Kit::TimingFunction::easeIn());
        Kit::animator(this).setValue("_dimIntensity", dimmedIntensity);
        forEachCachedController([&](TaskWrapper* shown, GenericGraphVertexViewController* controller) {
            if (shown != task && controller->isViewLoaded())
                Kit::animator(controller->view()).setValue("alphaValue", dimmedAlpha);
        });
        // Group views have no exception, so the group that holds the window's task fades as well.
        for (const auto& [group, view] : groupViews())
            Kit::animator(view.get()).setValue("alphaValue", dimmedAlpha);
    });
}

void GraphView::undimTasks()
{
    _dimmedTask = nullptr;
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& context) {
        context.setDuration(dimDuration);
        context.setTimingFunction(Kit::TimingFunction::easeOut());
        Kit::animator(this).setValue("_dimIntensity", 0.0);
        forEachCachedController([&](TaskWrapper*, GenericGraphVertexViewController* controller) {
            if (controller->isViewLoaded())
                Kit::animator(controller->view()).setValue("alphaValue", 1.0);
        });
        for (const auto& [group, view] : groupViews())
            Kit::animator(view.get()).setValue("alphaValue", 1.0);
    });
}
