/*
 * Keeps a layer's content view, frame, first responder and key state in step with the window that
 * shows it. Showing and hiding go through the window's list of layers, and _wantsKey carries the
 * key state from one showing to the next. Changes of frame, content or first responder also work
 * while the layer is hidden; the window is told only when there is one. An anchored layer computes
 * its origin from the anchor's rectangle and then takes the ordinary setFrame path.
 */
#include "Platform/Kit/FloatingLayer.h"

#include "Platform/Kit/Layer.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(FloatingLayer, Responder)

namespace {
// Puts each view before its subviews, which is the order Tab walks them in.
void collectViews(View* view, std::vector<View*>& out)
{
    out.push_back(view);
    for (auto& sub : view->subviews())
        collectViews(sub.get(), out);
}
} // namespace

FloatingLayer::FloatingLayer(const Rect& frame) : _frame(frame), _firstResponder(this)
{
    setContentView(ZFoundation::adopt(new View()).get());
}

FloatingLayer::~FloatingLayer()
{
    // The content view may outlive the layer, so its link back is cut, unless it has been given
    // another next responder since.
    if (_contentView && _contentView->nextResponder() == this)
        _contentView->setNextResponder(nullptr);
}

void FloatingLayer::setContentView(View* view)
{
    if (!view || view == _contentView.get())
        return;
    // Leaving the superview could drop the last reference to the view.
    ObjPtr<View> keep(view);
    view->removeFromSuperview();
    Window* window = _window;
    if (window)
        window->detachFloatingLayerContent(this);
    if (_contentView && _contentView->nextResponder() == this)
        _contentView->setNextResponder(nullptr);
    // The old first responder may belong to the content being replaced, so it is dropped without
    // being asked to resign.
    _firstResponder = this;
    _contentView = view;
    view->setNextResponder(this);
    view->setFrame(_frame);
    if (window)
        window->attachFloatingLayerContent(this);
}

void FloatingLayer::setFrame(const Rect& frame)
{
    if (frame == _frame)
        return;
    // The old area must be invalidated while _frame still holds it.
    if (_window)
        _window->invalidateRect(_frame);
    _frame = frame;
    _contentView->setFrame(frame);
    if (_window)
        _window->floatingLayersDidChange();
}

void FloatingLayer::orderFront(Window* window)
{
    if (!window)
        return;
    ObjPtr<FloatingLayer> keep(this);
    if (_window && _window != window)
        orderOut();
    window->addFloatingLayer(this);
    updatePlacement();
    if (_wantsKey && canBecomeKeyLayer())
        window->setKeyLayer(this);
}

void FloatingLayer::orderOut()
{
    if (!_window)
        return;
    ObjPtr<FloatingLayer> keep(this);
    // Read before the removal, so that orderFront takes the keys again only for a layer that had
    // them.
    _wantsKey = isKeyLayer();
    _window->removeFloatingLayer(this);
}

bool FloatingLayer::isKeyLayer() const
{
    return _window && _window->keyLayer() == this;
}

void FloatingLayer::makeKeyLayer()
{
    if (!canBecomeKeyLayer())
        return;
    _wantsKey = true;
    if (_window)
        _window->setKeyLayer(this);
}

void FloatingLayer::resignKeyLayer()
{
    // Cleared even when the layer is hidden, so that the next orderFront leaves the keys where
    // they are.
    _wantsKey = false;
    if (isKeyLayer())
        _window->setKeyLayer(nullptr);
}

bool FloatingLayer::makeFirstResponder(Responder* responder)
{
    if (!responder)
        responder = this;
    if (responder == _firstResponder)
        return true;
    // A refusal to resign leaves everything as it was.
    if (_firstResponder != this && !_firstResponder->resignFirstResponder())
        return false;
    Responder* old = _firstResponder;
    // The layer holds the place while the new responder decides, and keeps it if that one refuses.
    _firstResponder = this;
    if (_window)
        if (auto* view = dynamic_cast<View*>(old))
            _window->invalidateRect(view->convertRectToView(view->bounds(), nullptr).insetBy(-4, -4));
    bool accepted = responder == this || responder->becomeFirstResponder();
    if (accepted) {
        _firstResponder = responder;
        if (auto* view = dynamic_cast<View*>(responder); view && _window)
            _window->invalidateRect(view->convertRectToView(view->bounds(), nullptr).insetBy(-4, -4));
    }
    return accepted;
}

void FloatingLayer::windowWillDrop()
{
    // The first responder stays for the next showing unless it left the layer.
    if (auto* view = dynamic_cast<View*>(_firstResponder); view && !view->isDescendantOf(_contentView.get()))
        _firstResponder = this;
}

void FloatingLayer::setAnchor(View* anchor, Placement placement)
{
    _anchor = anchor;
    _placement = anchor ? std::move(placement) : Placement();
    updatePlacement();
}

FloatingLayer::Placement FloatingLayer::below(Point offset)
{
    // For an anchor whose minY is 300 and a layer 100 high, the origin's y is 200, which puts the
    // layer's top at 300.
    return [offset](const Rect& anchor, Size size) {
        return Point{anchor.minX() + offset.x, anchor.minY() - size.height + offset.y};
    };
}

void FloatingLayer::updatePlacement()
{
    View* anchor = _anchor.get();
    // The anchor's rectangle means something to this layer only when both are in the same window.
    if (!anchor || !_placement || !_window || anchor->window() != _window)
        return;
    Rect inWindow = anchor->convertRectToView(anchor->bounds(), nullptr);
    setFrame({_placement(inWindow, _frame.size), _frame.size});
}

void FloatingLayer::noteClickOutside(const Event& event)
{
    if (_clickOutside)
        _clickOutside(event);
}

void FloatingLayer::keyDown(const Event& event)
{
    if (event.keyCode() != KeyCode::Tab)
        return;
    std::vector<View*> views;
    collectViews(_contentView.get(), views);
    int n = int(views.size());
    int direction = (event.modifierFlags() & ModifierFlag::Shift) ? -1 : 1;
    auto it = std::find(views.begin(), views.end(), dynamic_cast<View*>(_firstResponder));
    // With no view as first responder the walk starts just outside the list: -1 leads forward to
    // index 0, n leads backward to n - 1.
    int start = it == views.end() ? (direction > 0 ? -1 : n) : int(it - views.begin());
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the index from going negative: with 3 views, Shift-Tab from index 0 gives
        // -1, then 2.
        int i = ((start + direction * step) % n + n) % n;
        if (views[size_t(i)]->canBecomeKeyView()) {
            makeFirstResponder(views[size_t(i)]);
            return;
        }
    }
}

} // namespace Kit
