// The first-responder notifications come from observing exactly the window
// the view is in: observation stops before the view leaves a window, starts
// after it enters one, and stops when the view goes away inside one.
#include "Controls/CollectionViews/KeyboardEnabledCollectionView.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Window.h"

using namespace Kit;

ZF_DEFINE_CLASS(KeyboardEnabledCollectionView, Kit::CollectionView)

KeyboardEnabledCollectionView::KeyboardEnabledCollectionView(const Rect& frame) : CollectionView(frame)
{
    // Registers both selectors, so a delete that arrives as an action takes the same route as the
    // keys.
    setActionHandler(Selector("deleteBackward:"), [this](ZFoundation::Object* sender) { deleteBackward(sender); });
    setActionHandler(Selector("deleteForward:"), [this](ZFoundation::Object* sender) { deleteForward(sender); });
}

KeyboardEnabledCollectionView::~KeyboardEnabledCollectionView()
{
    // The window's callback captures this view, so it must not outlive it.
    stopObserving();
}

void KeyboardEnabledCollectionView::deleteBackward(ZFoundation::Object*)
{
    // The cast gives null both without a delegate and with one that does not take delete requests.
    if (auto* d = dynamic_cast<KeyboardEnabledCollectionViewDelegate*>(delegate()))
        d->collectionViewDidRequestDelete(*this);
}

void KeyboardEnabledCollectionView::deleteForward(ZFoundation::Object*)
{
    if (auto* d = dynamic_cast<KeyboardEnabledCollectionViewDelegate*>(delegate()))
        d->collectionViewDidRequestDelete(*this);
}

void KeyboardEnabledCollectionView::keyDown(const Event& event)
{
    switch (event.keyCode()) {
    case KeyCode::Delete:
        // The key stops here and does not reach the base class, even when no delegate takes the
        // request.
        deleteBackward(this);
        break;
    case KeyCode::ForwardDelete:
        deleteForward(this);
        break;
    default:
        CollectionView::keyDown(event);
        break;
    }
}

void KeyboardEnabledCollectionView::viewWillMoveToWindow(Window* window)
{
    CollectionView::viewWillMoveToWindow(window);
    stopObserving();
}

void KeyboardEnabledCollectionView::viewDidMoveToWindow()
{
    CollectionView::viewDidMoveToWindow();
    if (Window* w = window()) {
        // The observer number means something only to the window that issued it, so the two are
        // stored and cleared together. On a move from one window to another, the old pair is gone
        // before this one is written.
        _observedWindow = w;
        _observation = w->addFirstResponderObserver(
            [this](Responder* oldValue, Responder* newValue) { firstResponderChanged(oldValue, newValue); });
    }
}

void KeyboardEnabledCollectionView::stopObserving()
{
    // Goes by the stored window, not window(), so removal reaches the one registered with. The
    // null check lets this run again, as when the destructor follows a move out of a window.
    if (_observedWindow)
        _observedWindow->removeFirstResponderObserver(_observation);
    _observedWindow = nullptr;
    _observation = 0;
}

void KeyboardEnabledCollectionView::firstResponderChanged(Responder* oldValue, Responder* newValue)
{
    auto& center = Platform::NotificationCenter::defaultCenter();
    // Two separate tests, so losing status is posted before gaining it. A change between two other
    // responders posts nothing.
    if (oldValue == this)
        center.post(CollectionViewDidResignFirstResponderNotification, this);
    if (newValue == this)
        center.post(CollectionViewDidBecomeFirstResponderNotification, this);
}
