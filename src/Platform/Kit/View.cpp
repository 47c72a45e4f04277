/*
 * Keeps the view tree and passes its changes on to the window. Setters such as setFrame and
 * setHidden return early when nothing changes; otherwise they store the value, ask the window for
 * redrawing and tracking updates, and tell the observers last. A change of window goes through the
 * subtree in phases: will-move calls, the switch of _window, tracking sync, did-move calls.
 * Conversions between views go by way of window coordinates. Callbacks may alter the tree or drop
 * references, so several methods hold the view or walk copies while calling out.
 */
#include "Platform/Kit/View.h"

#include "Platform/Kit/GestureRecognizer.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/ViewAccessible.h"
#include "Platform/Kit/ViewController.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(View, Responder)

View::View(const Rect& frame) : _frame(frame) {}

View::~View()
{
    // Subviews, tracking areas and recognizers may be held elsewhere and outlive this view, so
    // their pointers back to it are cleared.
    for (auto& sub : _subviews) {
        sub->_superview = nullptr;
        sub->setNextResponder(nullptr);
        if (sub->_viewController)
            sub->_viewController->setNextResponder(nullptr);
    }
    for (auto& area : _trackingAreas)
        area->_view = nullptr;
    for (auto& recognizer : _recognizers)
        recognizer->_view = nullptr;
    destroyViewAccessible(_accessible);
}

void View::setFrame(const Rect& frame)
{
    if (frame == _frame)
        return;
    // The old place is marked while _frame still describes it; setNeedsDisplay below marks the new
    // one. Without a superview the window's whole content is redrawn.
    if (_superview)
        _superview->setNeedsDisplayInRect(_frame);
    else if (_window)
        _window->invalidateRect(_window->contentRect());
    Size oldSize = _frame.size;
    _frame = frame;
    setNeedsDisplay();
    markTrackingUpdate();
    // A mere move skips this. Autoresizing comes before the layout request, so that layout()
    // starts from the frames the masks produced.
    if (oldSize != frame.size) {
        resizeSubviewsWithOldSize(oldSize);
        setNeedsLayout(true);
    }
    notifyChange(Change::Frame);
}

void View::setBoundsOrigin(Point origin)
{
    if (origin == _boundsOrigin)
        return;
    _boundsOrigin = origin;
    setNeedsDisplay();
    markTrackingUpdate();
    notifyChange(Change::Bounds);
}

void View::setHidden(bool hidden)
{
    if (hidden == _hidden)
        return;
    // setNeedsDisplayInRect invalidates nothing for a hidden view, so the request has to come
    // before hiding but after showing.
    if (hidden)
        setNeedsDisplay();
    _hidden = hidden;
    if (!hidden)
        setNeedsDisplay();
    markTrackingUpdate();
    // Passes false, as the view is hidden but stays in the window; setWindowRecursively passes
    // true when it leaves.
    if (hidden && _window)
        _window->viewBecameUnavailable(this, false);
    notifyChange(Change::Hidden);
}

int View::addChangeObserver(ChangeObserver observer)
{
    // One counter serves all views, so a token handed to the wrong view's removeChangeObserver
    // matches nothing there.
    static int nextToken = 1;
    if (!_changeObservers)
        _changeObservers = std::make_unique<std::vector<std::pair<int, ChangeObserver>>>();
    int token = nextToken++;
    _changeObservers->emplace_back(token, std::move(observer));
    return token;
}

void View::removeChangeObserver(int token)
{
    if (_changeObservers)
        std::erase_if(*_changeObservers, [token](const auto& entry) { return entry.first == token; });
}

void View::notifyChange(Change change)
{
    if (!_changeObservers || _changeObservers->empty())
        return;
    ObjPtr<View> keep(this);
    // Observers may add or remove others while they run, so the walk goes over a snapshot of
    // tokens and looks each one up again. One added meanwhile is first called at the next change.
    std::vector<int> tokens;
    for (const auto& entry : *_changeObservers)
        tokens.push_back(entry.first);
    for (int token : tokens) {
        auto it = std::find_if(_changeObservers->begin(), _changeObservers->end(),
                               [token](const auto& entry) { return entry.first == token; });
        if (it == _changeObservers->end())
            continue; // removed by an observer called before it
        ChangeObserver observer = it->second; // copied: it may remove itself
        observer(this, change);
    }
}

bool View::isHiddenOrHasHiddenAncestor() const
{
    for (const View* v = this; v; v = v->_superview)
        if (v->_hidden)
            return true;
    return false;
}

// ---- hierarchy

namespace {
// Parents hear before their subviews. The controller is told before its view's own hook here, and
// after it in callDidMove.
void callWillMove(View* view, Window* window)
{
    if (ViewController* controller = view->viewController())
        window ? controller->viewWillAppear() : controller->viewWillDisappear();
    view->viewWillMoveToWindow(window);
    for (auto& sub : view->subviews())
        callWillMove(sub.get(), window);
}
// Reads view->window(), so it has to run after the switch; callWillMove runs before it and is
// handed the coming window instead.
void callDidMove(View* view)
{
    view->viewDidMoveToWindow();
    if (ViewController* controller = view->viewController())
        view->window() ? controller->viewDidAppear() : controller->viewDidDisappear();
    for (auto& sub : view->subviews())
        callDidMove(sub.get());
}
// Areas of a view entering a window start from where the pointer is, without events.
void syncTrackingAreas(View* view, Window* window)
{
    for (auto& area : view->trackingAreas())
        window->resyncTrackingArea(area.get());
    for (auto& sub : view->subviews())
        syncTrackingAreas(sub.get(), window);
}
} // namespace

void View::setWindowRecursively(Window* window)
{
    // A subtree shares one window, so comparing at its root is enough.
    if (window == _window)
        return;
    ObjPtr<View> keep(this);
    callWillMove(this, window);
    // Told while _window still points to the window being left.
    if (_window)
        _window->viewBecameUnavailable(this, true);
    struct Setter {
        static void set(View* v, Window* w)
        {
            v->_window = w;
            for (auto& sub : v->_subviews)
                set(sub.get(), w);
        }
    };
    // Switches the whole subtree before any did-move call, so that no hook sees one half in the
    // old window and the other in the new.
    Setter::set(this, window);
    if (window)
        syncTrackingAreas(this, window);
    callDidMove(this);
    // Tests _window and not the argument, since a did-move hook may have taken the view out again.
    if (_window) {
        markTrackingUpdate();
        setNeedsDisplay();
    }
}

void View::addSubview(View* view)
{
    // A view that contains this one is refused too, as adding it would close a loop in the tree.
    if (!view || view == this || isDescendantOf(view))
        return;
    // The old superview's list may hold the last reference, and the view is in no list between the
    // erase and the push.
    ObjPtr<View> keep(view);
    view->viewWillMoveToSuperview(this);
    // The view is unlinked directly and not through removeFromSuperview, so a move within one
    // window brings no calls about leaving it: setWindowRecursively then finds nothing to change.
    if (View* old = view->_superview) {
        old->setNeedsDisplayInRect(view->_frame);
        auto& list = old->_subviews;
        list.erase(std::find(list.begin(), list.end(), view));
    }
    // hitTest tries the last subview first, so adding a subview again brings it to the front.
    _subviews.push_back(view);
    view->_superview = this;
    // A controller's view passes events to its controller, which passes them on to the superview.
    if (ViewController* controller = view->_viewController) {
        view->setNextResponder(controller);
        controller->setNextResponder(this);
    } else {
        view->setNextResponder(this);
    }
    view->setWindowRecursively(_window);
    view->setNeedsDisplay();
    view->markTrackingUpdate();
    view->viewDidMoveToSuperview();
}

void View::removeFromSuperview()
{
    detachFromSuperview(true);
}

void View::removeFromSuperviewWithoutNeedingDisplay()
{
    detachFromSuperview(false);
}

void View::sortSubviews(const std::function<bool(const View*, const View*)>& before)
{
    // Sorts a copy, so that an unchanged order costs no redraw. The stable sort keeps the order of
    // subviews that `before` does not tell apart.
    std::vector<ObjPtr<View>> sorted = _subviews;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const ObjPtr<View>& a, const ObjPtr<View>& b) { return before(a.get(), b.get()); });
    if (sorted == _subviews)
        return;
    _subviews = std::move(sorted);
    setNeedsDisplay();
}

void View::detachFromSuperview(bool redisplay)
{
    View* old = _superview;
    if (!old)
        return;
    ObjPtr<View> keep(this);
    viewWillMoveToSuperview(nullptr);
    if (redisplay)
        old->setNeedsDisplayInRect(_frame);
    // Done while the view still has its superview, so the window and the will-move hooks find the
    // tree as it was.
    setWindowRecursively(nullptr);
    auto& list = old->_subviews;
    list.erase(std::find(list.begin(), list.end(), this));
    _superview = nullptr;
    // Once detached, the responder chain ends at the view's controller, or at the view itself when
    // it has none.
    setNextResponder(_viewController);
    if (_viewController)
        _viewController->setNextResponder(nullptr);
    viewDidMoveToSuperview();
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->_superview)
        if (v == view)
            return true;
    return false;
}

// ---- coordinates

ViewMapping View::mappingToSuperview() const
{
    // Having no superview counts as not flipped, so window coordinates are the unflipped kind.
    bool superFlipped = _superview && _superview->isFlipped();
    ViewMapping m;
    m.tx = _frame.origin.x - _boundsOrigin.x;
    if (isFlipped() == superFlipped) {
        m.sy = 1;
        m.ty = _frame.origin.y - _boundsOrigin.y;
    } else {
        // The two y axes run opposite ways, so the frame's far edge becomes the offset. With frame
        // y 20, height 50 and bounds origin 0, ty is 70: local y 0 maps to 70 and local y 50 to
        // 20.
        m.sy = -1;
        m.ty = _frame.maxY() + _boundsOrigin.y;
    }
    return m;
}

ViewMapping View::mappingToWindow() const
{
    // Each superview's step is applied after those inside it. Without a window the result is
    // relative to the root of the tree, so views of one detached tree can still be converted
    // between.
    ViewMapping m = mappingToSuperview();
    for (const View* v = _superview; v; v = v->_superview)
        m = v->mappingToSuperview().after(m);
    return m;
}

namespace {
Rect applyRect(const ViewMapping& m, const Rect& r)
{
    // A flip changes which corner is the origin, so two opposite corners are mapped and the
    // rectangle is rebuilt from them.
    return Rect::fromCorners(m.apply(r.origin), m.apply({r.maxX(), r.maxY()}));
}
Rect invertRect(const ViewMapping& m, const Rect& r)
{
    return Rect::fromCorners(m.invert(r.origin), m.invert({r.maxX(), r.maxY()}));
}
} // namespace

Point View::convertPointFromView(Point point, const View* view) const
{
    // A null view stands for window coordinates, here and in the other three conversions.
    Point inWindow = view ? view->mappingToWindow().apply(point) : point;
    return mappingToWindow().invert(inWindow);
}

Point View::convertPointToView(Point point, const View* view) const
{
    Point inWindow = mappingToWindow().apply(point);
    return view ? view->mappingToWindow().invert(inWindow) : inWindow;
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const
{
    Rect inWindow = view ? applyRect(view->mappingToWindow(), rect) : rect;
    return invertRect(mappingToWindow(), inWindow);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const
{
    Rect inWindow = applyRect(mappingToWindow(), rect);
    return view ? invertRect(view->mappingToWindow(), inWindow) : inWindow;
}

Rect View::visibleRect() const
{
    if (isHiddenOrHasHiddenAncestor())
        return {};
    // Clipping is done in window coordinates, which all ancestors share, and the result is mapped
    // back at the end.
    Rect r = applyRect(mappingToWindow(), bounds());
    for (const View* v = _superview; v && !r.isEmpty(); v = v->_superview)
        r = r.intersection(applyRect(v->mappingToWindow(), v->bounds()));
    if (_window)
        r = r.intersection(_window->contentRect());
    if (r.isEmpty())
        return {};
    return invertRect(mappingToWindow(), r);
}

View* View::hitTest(Point pointInSuperview)
{
    if (_hidden)
        return nullptr;
    bool superFlipped = _superview && _superview->isFlipped();
    // A point outside the frame ends the search, so the part of a subview that sticks out of its
    // superview is not hit.
    if (!mouseInRect(pointInSuperview, _frame, superFlipped))
        return nullptr;
    Point local = mappingToSuperview().invert(pointInSuperview);
    // Goes backwards because later subviews count as in front.
    for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it)
        if (View* hit = (*it)->hitTest(local))
            return hit;
    return this;
}

// ---- drawing, tracking, recognizers

void View::setNeedsDisplayInRect(const Rect& rect)
{
    // The flag is set even without a window or while hidden, when nothing can be invalidated. The
    // rectangle is in this view's own coordinates.
    _needsDisplay = true;
    if (!_window || isHiddenOrHasHiddenAncestor())
        return;
    _window->invalidateRect(convertRectToView(rect, nullptr));
}

void View::markTrackingUpdate()
{
    if (!_window)
        return;
    struct Marker {
        static void mark(View* v)
        {
            // A view's place in the window depends on its ancestors, so the whole subtree is
            // marked.
            v->_needsTrackingUpdate = true;
            for (auto& sub : v->_subviews)
                mark(sub.get());
        }
    };
    Marker::mark(this);
    _window->scheduleTrackingUpdate();
}

void View::addTrackingArea(TrackingArea* area)
{
    if (!area || area->_view == this)
        return;
    if (area->_view)
        area->_view->removeTrackingArea(area);
    _trackingAreas.push_back(area);
    area->_view = this;
    if (_window)
        _window->resyncTrackingArea(area);
}

void View::removeTrackingArea(TrackingArea* area)
{
    auto it = std::find(_trackingAreas.begin(), _trackingAreas.end(), area);
    if (it == _trackingAreas.end())
        return;
    // The erase may drop the last reference, and the area is still written to after it.
    ObjPtr<TrackingArea> keep(area);
    _trackingAreas.erase(it);
    area->_view = nullptr;
    area->_mouseInside = false;
}

void View::addGestureRecognizer(GestureRecognizer* recognizer)
{
    if (!recognizer || recognizer->_view == this)
        return;
    if (recognizer->_view)
        recognizer->_view->removeGestureRecognizer(recognizer);
    _recognizers.push_back(recognizer);
    recognizer->_view = this;
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer)
{
    auto it = std::find(_recognizers.begin(), _recognizers.end(), recognizer);
    if (it == _recognizers.end())
        return;
    // Cleared before the erase, which may release the recognizer.
    recognizer->_view = nullptr;
    _recognizers.erase(it);
}

bool View::canBecomeKeyView() const
{
    return _window && acceptsFirstResponder() && !isHiddenOrHasHiddenAncestor();
}

// ---- layer-like look

void View::setWantsLayer(bool wantsLayer)
{
    if (wantsLayer == _wantsLayer)
        return;
    _wantsLayer = wantsLayer;
    setNeedsDisplay();
}

Layer* View::layer()
{
    if (!wantsLayer())
        return nullptr;
    if (!_layer)
        _layer = ZFoundation::adopt(new Layer());
    // Renewed at each call, so a layer fetched earlier does not follow a later resize until
    // layer() is called again.
    _layer->setFrame(bounds());
    return _layer.get();
}

void View::setAlphaValue(double alpha)
{
    // Clamped before comparing, so setting 1.5 on a view at 1.0 is no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == _alphaValue)
        return;
    _alphaValue = alpha;
    setNeedsDisplay();
}

void View::setTransform(const AffineTransform& transform)
{
    if (transform == _transform)
        return;
    // The old and new drawing may reach outside the frame: redraw the superview.
    if (_superview)
        _superview->setNeedsDisplay();
    else
        setNeedsDisplay();
    _transform = transform;
    if (_superview)
        _superview->setNeedsDisplay();
}

// ---- layout

void View::resizeSubviewsWithOldSize(Size oldSize)
{
    // setFrame calls observers that may change _subviews, hence the copy. A mask of 0 leaves the
    // subview's frame alone.
    for (auto& sub : std::vector(_subviews))
        if (sub->_autoresizingMask)
            sub->setFrame(autoresizedFrame(sub->_frame, sub->_autoresizingMask, oldSize, _frame.size));
}

void View::setNeedsLayout(bool needsLayout)
{
    _needsLayout = needsLayout;
    if (needsLayout && _window)
        _window->scheduleLayout();
}

void View::layoutSubtreeIfNeeded()
{
    ObjPtr<View> keep(this);
    if (_needsLayout) {
        // Cleared before layout(), so that a request made during it stays for the next pass.
        _needsLayout = false;
        layout();
    }
    // Subviews come after their superview, whose layout() may have resized them. The check skips a
    // subview of the copy that has been moved away meanwhile.
    for (auto& sub : std::vector(_subviews))
        if (sub->_superview == this)
            sub->layoutSubtreeIfNeeded();
}

void View::invalidateIntrinsicContentSize()
{
    // This view's own content is unchanged for layout purposes; its superview is the one asked to
    // place it anew.
    if (_superview)
        _superview->setNeedsLayout(true);
}

ViewAccessible* View::accessible()
{
    if (!_accessible)
        _accessible = createViewAccessible(this);
    return _accessible;
}

// ---- context menus

void View::setMenu(Menu* menu) { _menu = menu; }

ZFoundation::ObjPtr<Menu> View::menuForEvent(const Event&) { return _menu; }

void View::rightMouseDown(const Event& event)
{
    // A chosen menu item may remove this view, and menuDidClose is still to be called on it
    // afterwards.
    ZFoundation::ObjPtr<View> keep(this);
    ZFoundation::ObjPtr<Menu> menu = menuForEvent(event);
    if (!menu) {
        Responder::rightMouseDown(event);
        return;
    }
    Menu::popUpContextMenu(menu.get(), event, this);
    menuDidClose(menu.get());
}

} // namespace Kit
