// The window's part in floating layers: their order, the key layer, their
// places next to their anchors, and the hosted Qt editors they cover.
#include "Platform/Kit/Window.h"

#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/HostedWidgetView.h"
#include "Platform/Kit/View.h"

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

namespace {
// Climbs to the topmost ancestor; a view without a superview is its own root, and null gives null.
const View* rootOf(const View* view)
{
    while (view && view->superview())
        view = view->superview();
    return view;
}

// Appends a view before its subviews, depth first.
void collect(View* view, std::vector<View*>& out)
{
    out.push_back(view);
    for (auto& sub : view->subviews())
        collect(sub.get(), out);
}
} // namespace

Responder* Window::firstResponder() const
{
    // A key layer's responder stands in for the window's own, which stays stored and counts again
    // once there is no key layer.
    return _keyLayer ? _keyLayer->firstResponder() : _firstResponder;
}

FloatingLayer* Window::floatingLayerForView(const View* view) const
{
    // A layer is recognised by its content view being the root of the view's tree, so views in the
    // window's content give null.
    const View* root = rootOf(view);
    for (auto& layer : _layers)
        if (layer->contentView() == root)
            return layer.get();
    return nullptr;
}

std::vector<Rect> Window::floatingLayerFramesAbove(const View* view) const
{
    std::vector<Rect> frames;
    FloatingLayer* own = floatingLayerForView(view);
    // The list runs from bottom to top. A view in no layer lies under them all, so every frame
    // counts. With layers A, B and C and a view in B, the flag turns true only after B is passed,
    // and just C's frame is returned.
    bool above = own == nullptr;
    for (auto& layer : _layers) {
        if (above)
            frames.push_back(layer->frame());
        above = above || layer.get() == own;
    }
    return frames;
}

std::vector<View*> Window::allViewsInOrder() const
{
    std::vector<View*> views = viewsInOrder();
    // Layers follow the content, so later views belong to higher layers.
    for (auto& layer : _layers)
        collect(layer->contentView(), views);
    return views;
}

FloatingLayer* Window::floatingLayerAt(Point location) const
{
    // Searches from the top down. Unlike hitTestWithLayers this goes by the frame alone, so a
    // layer is found even where none of its views takes the point.
    for (auto it = _layers.rbegin(); it != _layers.rend(); ++it)
        if (mouseInRect(location, (*it)->frame(), false) && !(*it)->contentView()->isHidden())
            return it->get();
    return nullptr;
}

View* Window::hitTestWithLayers(Point location, FloatingLayer** layerOut) const
{
    *layerOut = nullptr;
    for (auto it = _layers.rbegin(); it != _layers.rend(); ++it) {
        if (View* hit = (*it)->contentView()->hitTest(location)) {
            *layerOut = it->get();
            return hit;
        }
    }
    // layerOut is still null here, which tells the caller that the hit is not in a layer.
    return _contentView ? _contentView->hitTest(location) : nullptr;
}

void Window::addFloatingLayer(FloatingLayer* layer)
{
    // The list may hold the last reference, and the erase below would then destroy the layer
    // before it is put back.
    ObjPtr<FloatingLayer> keep(layer);
    auto it = std::find(_layers.begin(), _layers.end(), layer);
    if (it != _layers.end())
        _layers.erase(it);
    _layers.push_back(layer);
    // Adding a layer that is already here only moves it to the top; its content is attached just
    // once.
    if (layer->_window != this) {
        layer->_window = this;
        attachFloatingLayerContent(layer);
    }
    floatingLayersDidChange();
}

void Window::removeFloatingLayer(FloatingLayer* layer)
{
    auto it = std::find(_layers.begin(), _layers.end(), layer);
    if (it == _layers.end())
        return;
    ObjPtr<FloatingLayer> keep(layer);
    // Done while the layer is still attached, so that its responder's focus ring can be
    // invalidated and _keyLayer does not outlive the layer.
    if (_keyLayer == layer)
        setKeyLayer(nullptr);
    _layers.erase(it);
    detachFloatingLayerContent(layer);
    layer->_window = nullptr;
    layer->windowWillDrop();
    invalidateRect(layer->frame());
    floatingLayersDidChange();
}

void Window::attachFloatingLayerContent(FloatingLayer* layer)
{
    View* content = layer->contentView();
    content->setFrame(layer->frame());
    // Actions the content does not take go on to the layer.
    content->setNextResponder(layer);
    content->setWindowRecursively(this);
    invalidateRect(layer->frame());
}

void Window::detachFloatingLayerContent(FloatingLayer* layer)
{
    View* content = layer->contentView();
    invalidateRect(layer->frame());
    // Taking the views out of the window may clear the layer's first responder, so it is put back
    // for when the layer is shown again.
    Responder* kept = layer->_firstResponder;
    content->setWindowRecursively(nullptr);
    layer->_firstResponder = kept; // leaving the window is not leaving the layer
}

void Window::setKeyLayer(FloatingLayer* layer)
{
    if (layer == _keyLayer)
        return;
    // firstResponder() depends on _keyLayer, so the old one is read before the switch; both rings
    // are then redrawn.
    Responder* old = firstResponder();
    _keyLayer = layer;
    invalidateFocusRing(old);
    invalidateFocusRing(firstResponder());
}

void Window::placeFloatingLayers()
{
    // Placing a layer may lead back here; the nested call returns at once. The copy below lets the
    // list change during the loop.
    if (_placingLayers)
        return;
    _placingLayers = true;
    for (auto& layer : std::vector(_layers))
        layer->updatePlacement();
    _placingLayers = false;
}

// Called once the list is up to date, so each hosted editor syncs against the layers that remain
// or were just added.
void Window::floatingLayersDidChange()
{
    // Qt editors of the content would show through a layer above them.
    for (View* view : allViewsInOrder())
        if (auto* hosted = dynamic_cast<HostedWidgetView*>(view))
            hosted->syncWidget();
}

} // namespace Kit
