/*
 * Turns the calls to optional mouse closures into recognizer states: began or cancelled on press,
 * changed on drag, ended on release.
 */
#include "Controls/WildcardGestureRecognizer/WildcardGestureRecognizer.h"

ZF_DEFINE_CLASS(WildcardGestureRecognizer, Kit::GestureRecognizer)

void WildcardGestureRecognizer::mouseDown(const Kit::Event& event)
{
    if (!mouseDownCB)
        return;
    bool begins = mouseDownCB(event);
    setState(begins ? State::Began : State::Cancelled);
}

void WildcardGestureRecognizer::mouseDragged(const Kit::Event& event)
{
    if (!mouseDraggedCB)
        return;
    // The closure runs before the state changes, so it still sees the previous one.
    mouseDraggedCB(event);
    setState(State::Changed);
}

void WildcardGestureRecognizer::mouseUp(const Kit::Event& event)
{
    if (!mouseUpCB)
        return;
    mouseUpCB(event);
    setState(State::Ended);
}
